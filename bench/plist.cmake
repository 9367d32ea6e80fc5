# Clip file save and load: the property-list codec with two 20 MB pictures.
add_executable(bench_clipfile ${CMAKE_CURRENT_LIST_DIR}/bench_clipfile.cpp)
target_link_libraries(bench_clipfile PRIVATE benchmark::benchmark tessaline_plist tessaline_warnings)
