# Owners that never answer, stall, flood or race: the program stays
# responsive and keeps a sound history. hostile_owner plays those owners.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TESSALINE_TEST_XCB REQUIRED IMPORTED_TARGET xcb)
add_executable(hostile_owner ${CMAKE_CURRENT_LIST_DIR}/hostile_owner.cpp)
target_link_libraries(hostile_owner PRIVATE PkgConfig::TESSALINE_TEST_XCB tessaline_warnings)
tessaline_desktop_test(desktop_hostile-owner hostile-owner.sh)
set_property(TEST desktop_hostile-owner APPEND PROPERTY
    ENVIRONMENT "HOSTILE_OWNER=$<TARGET_FILE:hostile_owner>")
