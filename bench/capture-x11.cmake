# Capture of a 4K picture from xclip and from a Qt program under a private
# X server: `cmake --build build --target bench_capture_x11` (not built by
# default: it runs the program).
add_custom_target(bench_capture_x11
    COMMAND ${CMAKE_COMMAND} -E env BIN=${CMAKE_BINARY_DIR}/source
            IMAGE_OWNER=$<TARGET_FILE:image_owner> TESSALINE_TEST_TIMEOUT=1200
            ${CMAKE_SOURCE_DIR}/tests/with-private-home
            ${CMAKE_SOURCE_DIR}/tests/desktop/run-desktop-test
            ${CMAKE_CURRENT_LIST_DIR}/capture-x11.sh
    DEPENDS tessaline image_owner
    USES_TERMINAL VERBATIM)
