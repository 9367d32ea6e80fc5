# The preview pane: its render thread and flags, the nine-part background,
# the mask, the snapshot it draws from, the info line and the pane's menu.
tessaline_unit_test(tst_preview
    SOURCES unit/tst_preview.cpp unit/StoreFixture.h
    LIBS tessaline_preview tessaline_store tessaline_platform_memory Qt6::Widgets)
