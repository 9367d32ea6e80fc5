# Loading the clip file through the safe reader: a large sound file (mapped)
# and a large file of zeros (refused).
add_executable(bench_loading ${CMAKE_CURRENT_LIST_DIR}/bench_loading.cpp)
target_link_libraries(bench_loading PRIVATE benchmark::benchmark tessaline_platform tessaline_plist tessaline_warnings)
