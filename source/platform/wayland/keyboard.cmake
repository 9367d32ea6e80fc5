# The keyboard services of a Wayland desktop: a connection of their own for
# the seat's keymap, the virtual keyboard (wlroots), KWin's fake input and the
# list of toplevel windows. The protocol code is generated at build time from
# our definitions in wayland/protocols/, and from the fake-input definition
# that KDE ships (plasma-wayland-protocols).
find_package(PkgConfig REQUIRED)
pkg_check_modules(TESSALINE_WAYLAND_KEYS REQUIRED IMPORTED_TARGET wayland-client xkbcommon)
pkg_get_variable(tessaline_keys_scanner_hint wayland-scanner wayland_scanner)
find_program(TESSALINE_KEYS_SCANNER NAMES wayland-scanner HINTS ${tessaline_keys_scanner_hint} REQUIRED)
find_package(PlasmaWaylandProtocols REQUIRED)

set(tessaline_keys_protocol_dir ${CMAKE_CURRENT_BINARY_DIR}/wayland-keys-protocols)
file(MAKE_DIRECTORY ${tessaline_keys_protocol_dir})
foreach(xml ${CMAKE_CURRENT_SOURCE_DIR}/wayland/protocols/virtual-keyboard-unstable-v1.xml
            ${CMAKE_CURRENT_SOURCE_DIR}/wayland/protocols/wlr-foreign-toplevel-management-unstable-v1.xml
            ${PLASMA_WAYLAND_PROTOCOLS_DIR}/fake-input.xml)
    get_filename_component(protocol ${xml} NAME_WE)
    set(header ${tessaline_keys_protocol_dir}/${protocol}-client-protocol.h)
    set(code ${tessaline_keys_protocol_dir}/${protocol}-protocol.c)
    add_custom_command(OUTPUT ${header}
        COMMAND ${TESSALINE_KEYS_SCANNER} client-header ${xml} ${header}
        DEPENDS ${xml} VERBATIM)
    add_custom_command(OUTPUT ${code}
        COMMAND ${TESSALINE_KEYS_SCANNER} private-code ${xml} ${code}
        DEPENDS ${xml} VERBATIM)
    target_sources(tessaline_platform_desktop PRIVATE ${header} ${code})
endforeach()
target_sources(tessaline_platform_desktop PRIVATE
    PortalShortcuts.cpp PortalShortcuts.h
    PortalHotKeys.cpp PortalHotKeys.h
    wayland/WaylandSeat.cpp wayland/WaylandSeat.h
    wayland/WaylandKeyboard.cpp wayland/WaylandKeyboard.h
    wayland/WaylandFocus.cpp wayland/WaylandFocus.h
)
target_include_directories(tessaline_platform_desktop PRIVATE ${tessaline_keys_protocol_dir})
target_include_directories(tessaline_platform_desktop PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/wayland)
find_package(Qt6 REQUIRED COMPONENTS DBus)
target_link_libraries(tessaline_platform_desktop PRIVATE PkgConfig::TESSALINE_WAYLAND_KEYS Qt6::DBus)
