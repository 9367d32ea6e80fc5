# The search at a keystroke and the index rebuilt at a save, over twelve
# clips of 1000 characters, with the plug-in this desktop loads (Quarry4)
# and the other one. The plug-ins are found in bench/Resources.
add_executable(bench_search ${CMAKE_CURRENT_LIST_DIR}/bench_search.cpp)
target_link_libraries(bench_search PRIVATE benchmark::benchmark tessaline_search tessaline_store
    tessaline_platform_memory tessaline_warnings)
add_dependencies(bench_search Quarry3 Quarry4)
