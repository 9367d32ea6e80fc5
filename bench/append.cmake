# Appending saves and the mapped load of the clip file: a text capture with an
# empty history and with ten 10 MB pictures, the load, and the memory after it.
add_executable(bench_append ${CMAKE_CURRENT_LIST_DIR}/bench_append.cpp)
target_link_libraries(bench_append PRIVATE benchmark::benchmark tessaline_plist tessaline_platform tessaline_warnings)
