# The clip window on a real X server: showing it by every path, picking and
# pasting with the keyboard and the mouse, hiding and giving the keyboard back, and a
# screenshot of it under $SCREENSHOTS.
foreach(window_test window-paste window-show-requests window-screenshot window-mouse
        window-paste-run window-settings-kill remote-commands window-contrast)
    tessaline_desktop_test(desktop_${window_test} ${window_test}.sh)
endforeach()
# The program as cmake --install lays it out.
tessaline_desktop_test(desktop_installed installed.sh)
set_property(TEST desktop_installed APPEND PROPERTY ENVIRONMENT "BUILD_DIR=${CMAKE_BINARY_DIR}")
# An idle program wakes up for nothing.
tessaline_desktop_test(desktop_idle-wakeups idle-wakeups.sh)
