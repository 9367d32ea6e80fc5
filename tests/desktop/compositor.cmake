# The clip window with and without a compositing manager: compositor_standin
# plays one by owning _NET_WM_CM_S0.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TESSALINE_TEST_XCB REQUIRED IMPORTED_TARGET xcb)
add_executable(compositor_standin ${CMAKE_CURRENT_LIST_DIR}/compositor_standin.cpp)
target_link_libraries(compositor_standin PRIVATE PkgConfig::TESSALINE_TEST_XCB tessaline_warnings)
tessaline_desktop_test(desktop_window-compositor window-compositor.sh)
set_property(TEST desktop_window-compositor APPEND PROPERTY
    ENVIRONMENT "COMPOSITOR_STANDIN=$<TARGET_FILE:compositor_standin>")
