# Loading the clip file and the settings from whatever lies in their place,
# keeping what could not be used, and the one-writer lock.
tessaline_unit_test(tst_loading
    SOURCES unit/tst_loading.cpp unit/StoreFixture.h
    LIBS tessaline_store tessaline_platform_memory)
