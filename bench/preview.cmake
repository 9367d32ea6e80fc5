add_executable(bench_preview ${CMAKE_CURRENT_SOURCE_DIR}/bench_preview.cpp)
target_link_libraries(bench_preview PRIVATE benchmark::benchmark tessaline_window tessaline_preview
    tessaline_store tessaline_platform_memory tessaline_warnings Qt6::Widgets)
