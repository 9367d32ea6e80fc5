# The clip window's controller, buttons and chrome on the offscreen platform.
tessaline_unit_test(tst_window
    SOURCES unit/tst_window.cpp unit/StoreFixture.h
    LIBS tessaline_window tessaline_settings tessaline_store tessaline_platform_memory Qt6::Widgets)
