tessaline_unit_test(tst_clipcontrol
    SOURCES unit/tst_clipcontrol.cpp unit/StoreFixture.h
    LIBS tessaline_store tessaline_platform_memory)
