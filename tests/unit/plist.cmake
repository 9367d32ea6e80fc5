# Property-list codec: round trips, the two independent oracles (python3
# plistlib and plistutil), and malformed input.
tessaline_unit_test(tst_plist SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_plist.cpp LIBS tessaline_plist)
# The shared fixtures path is computed from the tests/ folder; name ours from
# this file's place so that it is right whatever that path says.
target_compile_definitions(tst_plist PRIVATE PLIST_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/../fixtures")
