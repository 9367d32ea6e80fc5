# The clip window's search field on a real X server, with the search
# plug-in the program loads from its resource folder: typing narrows the
# buttons and Return pastes the hit; Escape and the recent searches; Remove
# All and deleting the last clip while a search is in force.
foreach(search_test search-paste search-recents search-remove)
    tessaline_desktop_test(desktop_${search_test} ${search_test}.sh)
endforeach()
