# Preview pictures at capture and the renderers' cost per clip.
add_executable(bench_preview ${CMAKE_CURRENT_SOURCE_DIR}/bench_preview.cpp)
target_link_libraries(bench_preview PRIVATE benchmark::benchmark tessaline_preview tessaline_store
    tessaline_platform_memory tessaline_warnings Qt6::Widgets)
# The preview pane from selecting a clip to its finished render.
add_executable(bench_pane ${CMAKE_CURRENT_SOURCE_DIR}/bench_pane.cpp)
target_link_libraries(bench_pane PRIVATE benchmark::benchmark tessaline_window tessaline_preview
    tessaline_store tessaline_platform_memory tessaline_warnings Qt6::Widgets)
