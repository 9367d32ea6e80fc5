# Appending saves of the clip file, checked by our reader and the two
# independent ones (python3 plistlib, plistutil).
tessaline_unit_test(tst_plist_append SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_plist_append.cpp LIBS tessaline_plist tessaline_platform)
