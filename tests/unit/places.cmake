# Where the history, the settings and the lock files live, and the one-time
# move of an earlier version's files from ~/Library.
tessaline_unit_test(tst_places
    SOURCES unit/tst_places.cpp
    LIBS tessaline_platform)
