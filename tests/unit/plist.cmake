# Property-list codec: round trips, the two independent oracles (python3
# plistlib and plistutil), and malformed input.
tessaline_unit_test(tst_plist SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_plist.cpp LIBS tessaline_plist)
