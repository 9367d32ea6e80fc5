# Start-up and idle costs of the real program beside a minimal Qt 6 program
# that takes a bus name (bus_peer), both under the same private X server:
# `cmake --build build --target bench_startup` (not built by default: it
# runs the programs, a minute and a half).
add_executable(bus_peer ${CMAKE_CURRENT_LIST_DIR}/bus_peer.cpp)
target_link_libraries(bus_peer PRIVATE Qt6::Widgets Qt6::DBus)
add_custom_target(bench_startup
    COMMAND ${CMAKE_COMMAND} -E env BIN=${CMAKE_BINARY_DIR}/source
            BUS_PEER=$<TARGET_FILE:bus_peer> TESSALINE_TEST_TIMEOUT=1200
            ${CMAKE_SOURCE_DIR}/tests/with-private-home
            ${CMAKE_SOURCE_DIR}/tests/desktop/run-desktop-test
            ${CMAKE_CURRENT_LIST_DIR}/startup-idle.sh
    DEPENDS tessaline bus_peer
    USES_TERMINAL VERBATIM)
