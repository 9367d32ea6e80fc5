# Whether Tessaline answers while something slow goes on, on top of lib.sh
# and window-lib.sh.

version_answers() {
    dbus-send --session --print-reply --reply-timeout=5000 --dest="$DBUS_NAME" /Tessaline \
        org.tessaline.Tessaline.version 2>/dev/null | grep -q string
}

# hide_window <what>: Escape hides the shown clip window.
hide_window() {
    wait_until 10 clip_window_shown || fail "the window did not show ($1)"
    xdotool key Escape
    wait_until 10 clip_window_hidden || fail "Escape did not hide the window ($1)"
}

# responsive_for <seconds> <what>: for that long, the version call (which
# also brings the window forward) answers again and again, and the open hot
# key shows the window.
responsive_for() {
    local end=$(( $(now_ms) + $(seconds_to_ms "$1") ))
    version_answers || fail "the version call went unanswered ($2)"
    hide_window "$2: after the version call"
    press_open_hot_key
    hide_window "$2: on the open hot key"
    while [ "$(now_ms)" -lt "$end" ]; do
        version_answers || fail "the version call went unanswered ($2)"
        sleep 0.2
    done
    # A capture meanwhile may have taken the window down already.
    if clip_window_shown; then
        xdotool key Escape
        wait_until 10 clip_window_hidden || fail "Escape did not hide the window ($2: at the end)"
    fi
    tessaline_running || fail "tessaline ended ($2)"
}
