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
# Under openbox, as on a lightweight desktop: the contrast of the window's
# texts (with xcompmgr as the compositor), the preferences on a small
# screen, and the shortcuts sheet from the window's and the tray's menus.
tessaline_desktop_test(desktop_shortcuts-sheet shortcuts-sheet.sh)
foreach(wm_test window-contrast prefs-small-screen shortcuts-sheet)
    set_property(TEST desktop_${wm_test} APPEND PROPERTY ENVIRONMENT "TESSALINE_TEST_WM=openbox")
endforeach()
# Start-up leaves the plug-ins and modules a first showing does not need.
tessaline_desktop_test(desktop_start-loads start-loads.sh)
