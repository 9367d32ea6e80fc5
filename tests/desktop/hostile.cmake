# Owners that never answer, stall, flood or race: the program stays
# responsive and keeps a sound history. hostile_owner plays those owners.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TESSALINE_TEST_XCB REQUIRED IMPORTED_TARGET xcb)
add_executable(hostile_owner ${CMAKE_CURRENT_LIST_DIR}/hostile_owner.cpp)
target_link_libraries(hostile_owner PRIVATE PkgConfig::TESSALINE_TEST_XCB tessaline_warnings)
tessaline_desktop_test(desktop_hostile-owner hostile-owner.sh)
set_property(TEST desktop_hostile-owner APPEND PROPERTY
    ENVIRONMENT "HOSTILE_OWNER=$<TARGET_FILE:hostile_owner>")

# Serving our own clipboard to a program that pastes slowly.
add_executable(slow_reader ${CMAKE_CURRENT_LIST_DIR}/slow_reader.cpp)
target_link_libraries(slow_reader PRIVATE PkgConfig::TESSALINE_TEST_XCB tessaline_warnings)
tessaline_desktop_test(desktop_serve-slow-reader serve-slow-reader.sh)
set_property(TEST desktop_serve-slow-reader APPEND PROPERTY
    ENVIRONMENT "SLOW_READER=$<TARGET_FILE:slow_reader>")
