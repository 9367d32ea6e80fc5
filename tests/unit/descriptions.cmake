# Clip descriptions: the RTF reader, the type catalogue and the preview texts,
# and the tessaline-history companion. The fixtures of these tests live in
# tests/fixtures (rtf/, html/).
set(DESCRIPTIONS_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/../fixtures)

tessaline_unit_test(tst_rtf
    SOURCES unit/tst_rtf.cpp
    LIBS tessaline_store Qt6::Gui)
target_compile_definitions(tst_rtf PRIVATE DESCRIPTIONS_FIXTURES="${DESCRIPTIONS_FIXTURES}")

tessaline_unit_test(tst_descriptions
    SOURCES unit/tst_descriptions.cpp unit/StoreFixture.h
    LIBS tessaline_store tessaline_platform_memory Qt6::Gui)

# Huge and pathological clips: bounded descriptions and kept titles.
tessaline_unit_test(tst_bounded
    SOURCES unit/tst_bounded.cpp unit/StoreFixture.h
    LIBS tessaline_store tessaline_platform_memory Qt6::Gui)
# A stand-in for the Trellion plug-in, where the store looks for it: the
# resource folder beside the test programs.
add_library(trellion_standin MODULE ${CMAKE_CURRENT_LIST_DIR}/TrellionStandIn.cpp)
target_include_directories(trellion_standin PRIVATE
    $<TARGET_PROPERTY:tessaline_store,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(trellion_standin PRIVATE Qt6::Core tessaline_warnings)
set_target_properties(trellion_standin PROPERTIES
    PREFIX "" OUTPUT_NAME Trellion SUFFIX ".bundle"
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/Resources)
add_dependencies(tst_descriptions trellion_standin)
# The same stand-in built for an older version of the plug-in's header.
add_library(trellion_standin_old MODULE ${CMAKE_CURRENT_LIST_DIR}/TrellionStandIn.cpp)
target_include_directories(trellion_standin_old PRIVATE
    $<TARGET_PROPERTY:tessaline_store,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(trellion_standin_old PRIVATE TRELLION_STANDIN_VERSION=1)
target_link_libraries(trellion_standin_old PRIVATE Qt6::Core tessaline_warnings)
set_target_properties(trellion_standin_old PROPERTIES
    PREFIX "" OUTPUT_NAME Trellion SUFFIX ".bundle"
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/TrellionOld)
add_dependencies(tst_descriptions trellion_standin_old)

tessaline_unit_test(tst_history
    SOURCES unit/tst_history.cpp
    LIBS tessaline_history tessaline_store)
target_compile_definitions(tst_history PRIVATE
    TESSALINE_HISTORY_PROGRAM="$<TARGET_FILE:tessaline-history>")
add_dependencies(tst_history tessaline-history)
