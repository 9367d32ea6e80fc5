# Starting at login through the autostart folder, and the mouse button that
# shows the clip window.
add_executable(login_item_helper ${CMAKE_CURRENT_LIST_DIR}/login_item_helper.cpp)
target_link_libraries(login_item_helper PRIVATE tessaline_platform tessaline_warnings)
tessaline_desktop_test(desktop_login-item login-item.sh)
set_property(TEST desktop_login-item APPEND PROPERTY
    ENVIRONMENT "LOGIN_ITEM_HELPER=$<TARGET_FILE:login_item_helper>")
tessaline_desktop_test(desktop_mouse-button mouse-button.sh)
