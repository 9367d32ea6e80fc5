# The clip-file writer thread: a burst of 200 copies, and the peak memory of
# a save of ten 10 MB pictures.
add_executable(bench_writer ${CMAKE_CURRENT_SOURCE_DIR}/bench_writer.cpp)
target_link_libraries(bench_writer PRIVATE benchmark::benchmark tessaline_store
    tessaline_platform_memory tessaline_warnings)
