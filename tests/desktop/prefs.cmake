# The preferences panel on a real X server: recording a hot key, OK, the new
# key at work; screenshots of the panel under $SCREENSHOTS.
if(TARGET keys_helper)
    tessaline_desktop_test(desktop_prefs-hotkey prefs-hotkey.sh)
    set_property(TEST desktop_prefs-hotkey APPEND PROPERTY
        ENVIRONMENT "KEYS_HELPER=$<TARGET_FILE:keys_helper>")
endif()
# The preferences on a small laptop's screen.
tessaline_desktop_test(desktop_prefs-small-screen prefs-small-screen.sh)
set_property(TEST desktop_prefs-small-screen APPEND PROPERTY ENVIRONMENT "TESSALINE_TEST_SCREEN=1280x720x24")
