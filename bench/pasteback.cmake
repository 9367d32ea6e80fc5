# Pasting a picture back from our own clipboard under Xvfb: how long the
# main thread stalls while another program takes the first image/bmp of a
# 4K picture. Run with
#   tests/desktop/run-desktop-test bench/pasteback.sh build/bench/bench_pasteback
add_executable(bench_pasteback ${CMAKE_CURRENT_LIST_DIR}/bench_pasteback.cpp)
target_link_libraries(bench_pasteback PRIVATE benchmark::benchmark tessaline_platform_desktop
    Qt6::Gui tessaline_warnings)
pkg_check_modules(TESSALINE_BENCH_XCB REQUIRED IMPORTED_TARGET xcb)
target_link_libraries(bench_pasteback PRIVATE PkgConfig::TESSALINE_BENCH_XCB)
