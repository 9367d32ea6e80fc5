# Capturing what other programs copy: tessaline under a private X server and
# session bus, with xclip (and the clipboard test program's --offer mode) as
# the other applications, each script with a HOME of its own.
foreach(capture_test
        capture-text capture-at-start capture-png capture-files capture-preview trim duplicate duplicate-off
        restart single-instance start-options start-up places-move
        permissions ignored-states quit-on-signal damaged-files damaged-settings second-user-display
        clip-file-others primary-selection)
    tessaline_desktop_test(desktop_${capture_test} ${capture_test}.sh)
    set_property(TEST desktop_${capture_test} APPEND PROPERTY
        ENVIRONMENT "OFFER=$<TARGET_FILE:tst_x11clipboard>")
endforeach()
