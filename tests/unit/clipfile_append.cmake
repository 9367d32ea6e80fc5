# The store appends to the clip file it loaded, and cuts a torn append at start.
tessaline_unit_test(tst_clipfile_append
    SOURCES unit/tst_clipfile_append.cpp unit/FileFaults.h unit/StoreFixture.h
    LIBS tessaline_store tessaline_platform_memory)
