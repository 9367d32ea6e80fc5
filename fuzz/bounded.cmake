# The bounded descriptions under libFuzzer: the HTML depth limit, the UTF-8
# prefix and the store's descriptions of HTML, RTF and text clips made of
# any bytes. The store library carries the coverage hooks and sanitizers in
# this build (which exists for fuzzing only), like the property-list codec.
add_executable(fuzz_bounded ${CMAKE_CURRENT_LIST_DIR}/fuzz_bounded.cpp)
target_compile_options(fuzz_bounded PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(fuzz_bounded PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(fuzz_bounded PRIVATE tessaline_store tessaline_platform_memory Qt6::Gui
    tessaline_warnings)
target_compile_options(tessaline_store PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
add_dependencies(fuzz_targets fuzz_bounded)
