# The clipboard pasteboard against a real X server: xclip and a second copy
# of the test program play the other applications.
add_executable(tst_x11clipboard ${CMAKE_CURRENT_LIST_DIR}/tst_x11clipboard.cpp)
pkg_check_modules(TESSALINE_TEST_XCB REQUIRED IMPORTED_TARGET xcb)
target_link_libraries(tst_x11clipboard PRIVATE
    Qt6::Test Qt6::Gui tessaline_platform_desktop tessaline_plist tessaline_warnings
    PkgConfig::TESSALINE_TEST_XCB)
add_test(NAME desktop_x11clipboard
    COMMAND ${TESSALINE_TEST_WRAPPER} ${CMAKE_CURRENT_LIST_DIR}/run-desktop-test
            ${CMAKE_CURRENT_LIST_DIR}/x11clipboard.sh $<TARGET_FILE:tst_x11clipboard>)
set_tests_properties(desktop_x11clipboard PROPERTIES
    LABELS desktop TIMEOUT 300 RUN_SERIAL TRUE)
