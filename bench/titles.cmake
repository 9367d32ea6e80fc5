add_executable(bench_titles ${CMAKE_CURRENT_SOURCE_DIR}/bench_titles.cpp)
target_link_libraries(bench_titles PRIVATE benchmark::benchmark tessaline_window tessaline_store
    tessaline_platform_memory tessaline_warnings Qt6::Widgets)
