# The type renderers, the file labels and the preview pictures, drawn on the
# offscreen platform. Pictures of the renderers land in build/screenshots/.
tessaline_unit_test(tst_renderers
    SOURCES unit/tst_renderers.cpp unit/StoreFixture.h
    LIBS tessaline_preview tessaline_store tessaline_platform_memory Qt6::Widgets)
target_compile_definitions(tst_renderers PRIVATE
    TESSALINE_SCREENSHOTS="${CMAKE_BINARY_DIR}/screenshots")
tessaline_unit_test(tst_filelabels
    SOURCES unit/tst_filelabels.cpp
    LIBS tessaline_preview)
