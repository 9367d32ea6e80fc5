add_executable(bench_capture ${CMAKE_CURRENT_SOURCE_DIR}/bench_capture.cpp)
target_link_libraries(bench_capture PRIVATE benchmark::benchmark tessaline_store
    tessaline_platform_memory tessaline_warnings)
