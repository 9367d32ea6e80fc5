# Keyboard services, hot keys, the preference store and the paste engine.
if(TARGET tessaline_shell)
    tessaline_unit_test(tst_hotkey
        SOURCES unit/tst_hotkey.cpp
        LIBS tessaline_shell tessaline_platform_memory)
endif()
tessaline_unit_test(tst_keyboard
    SOURCES unit/tst_keyboard.cpp
    LIBS tessaline_platform_memory tessaline_platform_desktop)
if(TARGET tessaline_shell)
    tessaline_unit_test(tst_paste
        SOURCES unit/tst_paste.cpp
        LIBS tessaline_shell tessaline_store tessaline_platform_memory Qt6::Widgets)
endif()
if(TARGET tessaline_app)
    tessaline_unit_test(tst_prefs
        SOURCES unit/tst_prefs.cpp
        LIBS tessaline_app tessaline_shell)
endif()
if(TARGET tessaline_app)
    tessaline_unit_test(tst_prefs_window
        SOURCES unit/tst_prefs_window.cpp
        LIBS tessaline_app tessaline_shell tessaline_window)
endif()
# The settings file: write-through setters, checked by killing the writer.
tessaline_unit_test(tst_settings_file
    SOURCES unit/tst_settings_file.cpp
    LIBS tessaline_platform)
