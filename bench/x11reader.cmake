# The clipboard reader alone under Xvfb: run with
#   tests/desktop/run-desktop-test bench/x11reader.sh build/bench/bench_x11reader
add_executable(bench_x11reader ${CMAKE_CURRENT_LIST_DIR}/bench_x11reader.cpp)
target_link_libraries(bench_x11reader PRIVATE benchmark::benchmark tessaline_platform_desktop
    Qt6::Gui tessaline_warnings)
