# The clip file written completely or not at all, on the writer thread: the
# atomic writer against failing devices, coalescing, failure reports.
tessaline_unit_test(tst_clipfilewriter
    SOURCES unit/tst_clipfilewriter.cpp unit/FileFaults.h unit/StoreFixture.h
    LIBS tessaline_store tessaline_platform_memory)
# A real full disk: a 1 MB tmpfs in a private mount namespace. Needs root
# (CAP_SYS_ADMIN); skipped with a message otherwise.
tessaline_unit_test(tst_fulldisk
    SOURCES unit/tst_fulldisk.cpp unit/FileFaults.h unit/StoreFixture.h
    LIBS tessaline_store tessaline_platform_memory)
