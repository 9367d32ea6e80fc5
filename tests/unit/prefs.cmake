# The settings object and the preferences panel.
if(TARGET tessaline_settings)
    tessaline_unit_test(tst_settings_table
        SOURCES unit/tst_settings_table.cpp
        LIBS tessaline_settings tessaline_shell)
endif()
if(TARGET tessaline_prefs)
    tessaline_unit_test(tst_prefpanel
        SOURCES unit/tst_prefpanel.cpp
        LIBS tessaline_prefs tessaline_settings tessaline_shell tessaline_platform_memory)
endif()
