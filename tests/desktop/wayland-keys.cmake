# Hot keys, the paste keystroke and the clip window on Wayland, under the
# headless sway of run-wayland-test: wtype types, foot, a GTK 3 text view and
# a Qt 6 text edit receive the pastes.
add_executable(qt_text_target ${CMAKE_CURRENT_LIST_DIR}/qt_text_target.cpp)
target_link_libraries(qt_text_target PRIVATE Qt6::Widgets tessaline_warnings)
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/run-wayland-test)
    foreach(wayland_keys_test wayland-paste)
        add_test(NAME desktop_${wayland_keys_test}
            COMMAND ${TESSALINE_TEST_WRAPPER} ${CMAKE_CURRENT_LIST_DIR}/run-wayland-test
                    ${CMAKE_CURRENT_LIST_DIR}/${wayland_keys_test}.sh)
        set_tests_properties(desktop_${wayland_keys_test} PROPERTIES
            ENVIRONMENT "BIN=${CMAKE_BINARY_DIR}/source;QT_TEXT_TARGET=$<TARGET_FILE:qt_text_target>;FIXTURES=${CMAKE_CURRENT_SOURCE_DIR}/fixtures;SCREENSHOTS=${CMAKE_BINARY_DIR}/screenshots"
            LABELS "desktop;wayland" TIMEOUT 300 RUN_SERIAL TRUE)
    endforeach()
endif()
