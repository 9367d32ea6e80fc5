# The search front and the two search plug-ins. The plug-ins are built into
# tests/Resources, the resource folder of the test programs.
tessaline_unit_test(tst_quarry
    SOURCES unit/tst_quarry.cpp unit/StoreFixture.h
    LIBS tessaline_search tessaline_store tessaline_platform_memory)
add_dependencies(tst_quarry Quarry3 Quarry4)

tessaline_unit_test(tst_search
    SOURCES unit/tst_search.cpp unit/StoreFixture.h
    LIBS tessaline_search tessaline_window tessaline_settings tessaline_store tessaline_platform_memory Qt6::Widgets)
add_dependencies(tst_search Quarry3 Quarry4)

# A program with a resource folder of its own, holding a Quarry4 built for
# another interface version and no Quarry3.
set(refusal_dir ${CMAKE_CURRENT_BINARY_DIR}/refusal)
tessaline_unit_test(tst_search_refusal
    SOURCES unit/tst_search_refusal.cpp unit/StoreFixture.h
    LIBS tessaline_search tessaline_store tessaline_platform_memory)
set_target_properties(tst_search_refusal PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${refusal_dir})
add_library(quarry_wrong_version MODULE ${CMAKE_CURRENT_LIST_DIR}/QuarryWrongVersion.cpp)
target_link_libraries(quarry_wrong_version PRIVATE Qt6::Core tessaline_warnings)
set_target_properties(quarry_wrong_version PROPERTIES
    PREFIX "" OUTPUT_NAME Quarry4 SUFFIX ".bundle"
    LIBRARY_OUTPUT_DIRECTORY ${refusal_dir}/Resources)
add_dependencies(tst_search_refusal quarry_wrong_version)
