# The X11 type mapping and the clipboard pasteboard, on Qt's offscreen
# platform (its clipboard lives inside the process).
tessaline_unit_test(tst_x11typemapping
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_x11typemapping.cpp
    LIBS tessaline_platform_desktop tessaline_plist Qt6::Gui)

# The clipboard reader's matching of answers to requests: pure, xcb headers only.
tessaline_unit_test(tst_x11selectionrequest
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_x11selectionrequest.cpp
    LIBS tessaline_platform_desktop Qt6::Core)

# The encodings of a picture made on the conversion thread, for any backend.
tessaline_unit_test(tst_pictureconversions
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_pictureconversions.cpp
    LIBS tessaline_platform_pictures Qt6::Gui)
