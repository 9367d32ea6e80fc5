# The conversion of a clipboard owner's answers (target list and bytes) into
# stored types and data, and back, under libFuzzer. The mapping is compiled
# into the target itself so that it carries the coverage hooks.
add_executable(fuzz_selection
    ${CMAKE_CURRENT_LIST_DIR}/fuzz_selection.cpp
    ${PROJECT_SOURCE_DIR}/source/platform/x11/X11TypeMapping.cpp)
target_include_directories(fuzz_selection PRIVATE ${PROJECT_SOURCE_DIR}/source/platform/x11)
target_compile_options(fuzz_selection PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(fuzz_selection PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(fuzz_selection PRIVATE tessaline_plist Qt6::Core tessaline_warnings)
add_dependencies(fuzz_targets fuzz_selection)
