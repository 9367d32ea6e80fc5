# Property-list readers (binary and XML) under libFuzzer.
add_executable(fuzz_plist ${CMAKE_CURRENT_LIST_DIR}/fuzz_plist.cpp)
target_compile_options(fuzz_plist PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(fuzz_plist PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(fuzz_plist PRIVATE tessaline_plist tessaline_warnings)
add_dependencies(fuzz_targets fuzz_plist)
# The codec itself must carry the coverage hooks and the sanitizers, or the
# fuzzer would only see its own small driver. This build exists for fuzzing
# only (TESSALINE_FUZZ), so the library is built this way for every target.
target_compile_options(tessaline_plist PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
