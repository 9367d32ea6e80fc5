# The RTF reader under libFuzzer. The reader is compiled into the target
# itself rather than linked from the store library, so that its code carries
# the coverage hooks and sanitizers without instrumenting the whole store.
add_executable(fuzz_rtf
    ${CMAKE_CURRENT_LIST_DIR}/fuzz_rtf.cpp
    ${PROJECT_SOURCE_DIR}/source/store/RtfReader.cpp)
target_include_directories(fuzz_rtf PRIVATE ${PROJECT_SOURCE_DIR}/source/store)
target_compile_options(fuzz_rtf PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(fuzz_rtf PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(fuzz_rtf PRIVATE Qt6::Gui tessaline_warnings)
add_dependencies(fuzz_targets fuzz_rtf)
