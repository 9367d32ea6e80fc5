# Starting at login, the maker's mouse and the update check.
tessaline_unit_test(tst_loginitems
    SOURCES unit/tst_loginitems.cpp
    LIBS tessaline_platform)
tessaline_unit_test(tst_hidmice
    SOURCES unit/tst_hidmice.cpp
    LIBS tessaline_platform)
if(TARGET tessaline_updatecheck)
    # Needs python3 and openssl: the test serves its own HTTPS.
    tessaline_unit_test(tst_updatecheck
        SOURCES unit/tst_updatecheck.cpp
        LIBS tessaline_updatecheck tessaline_platform_memory Qt6::Network)
    target_compile_definitions(tst_updatecheck PRIVATE
        TESSALINE_UNIT_DIR="${CMAKE_CURRENT_SOURCE_DIR}/unit")
endif()
if(TARGET tessaline_app)
    tessaline_unit_test(tst_system_settings
        SOURCES unit/tst_system_settings.cpp
        LIBS tessaline_app tessaline_shell)
endif()
