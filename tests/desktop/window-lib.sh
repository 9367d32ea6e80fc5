# Helpers of the clip window's desktop tests, on top of lib.sh:
#
#     source "$DESKTOP_LIB"
#     source "$(dirname "$0")/window-lib.sh"

CLIP_WINDOW_TITLE=Tessaline

# seed_clips <text>...: a clip file holding these texts, oldest first. A text
# of the form "sticky=N:text" is a sticky clip with that sticky value.
seed_clips() {
    mkdir -p "$SUPPORT_DIR"
    chmod 700 "$HOME/Library" "$HOME/Library/Application Support" "$SUPPORT_DIR"
    "$PYTHON" - "$CLIPS_FILE" "$@" <<'PY'
import datetime, plistlib, sys
records = []
for item in sys.argv[2:]:
    sticky = -1
    if item.startswith("sticky="):
        head, item = item.split(":", 1)
        sticky = int(head[len("sticky="):])
    records.append({
        "types": ["NSStringPboardType"],
        "dates": [item.encode("utf-8")],
        "preview": b"",
        "date": datetime.datetime(2026, 1, 2, 3, 4, 5),
        "sticky": sticky,
    })
with open(sys.argv[1], "wb") as f:
    plistlib.dump(records, f, fmt=plistlib.FMT_BINARY)
PY
    chmod 600 "$CLIPS_FILE"
}

clip_window_shown() { window_visible "$CLIP_WINDOW_TITLE"; }
clip_window_hidden() { ! clip_window_shown; }

# The splash hides the program 5 s after start-up; a window shown before
# then would be hidden with it. The splash is mapped a moment after the
# program is on the bus, so it is first waited for: looking only for its
# absence could end the wait before it has even come up.
wait_for_splash_end() {
    wait_until 5 window_visible "Tessaline Splash" || note "no splash window came up"
    wait_until 10 window_gone "Tessaline Splash" || fail "the splash window stayed"
    sleep 0.3
}

post_show_notification() {
    dbus-send --session --type=signal /Tessaline org.tessaline.Tessaline.ShowTessalineNotification
}

# screenshot <name>: the whole screen into $SCREENSHOTS/<name>.png.
screenshot() {
    [ -n "${SCREENSHOTS:-}" ] || return 0
    mkdir -p "$SCREENSHOTS"
    import -window root "$SCREENSHOTS/$1.png" 2>/dev/null && note "screenshot $SCREENSHOTS/$1.png"
}

# focused_window_name: the name of the window that has the keyboard.
focused_window_name() { xdotool getwindowfocus getwindowname 2>/dev/null; }

# start_paste_target: a Tk text widget that has the keyboard, standing in
# for the application the user types in. Its text is written to
# $TEST_WORK/target.txt five times a second.
PASTE_TARGET_TITLE="Paste target"
start_paste_target() {
    cat >"$TEST_WORK/target.tcl" <<'TCL'
wm title . "Paste target"
wm geometry . 420x160+20+20
text .t -width 40 -height 6
pack .t
focus -force .t
proc dump {} {
    set f [open $::env(TARGET_OUT) w]
    puts -nonewline $f [.t get 1.0 end-1c]
    close $f
    after 200 dump
}
after 200 dump
TCL
    TARGET_OUT="$TEST_WORK/target.txt" wish "$TEST_WORK/target.tcl" >"$TEST_WORK/wish.log" 2>&1 &
    TARGET_PID=$!
    local window
    window=$(wait_for_window "$PASTE_TARGET_TITLE") || fail "the Tk paste target did not come up"
    xdotool windowfocus --sync "$window" 2>/dev/null
    wait_until 5 target_has_focus || fail "the paste target did not get the keyboard"
}

target_has_focus() { [ "$(focused_window_name)" = "$PASTE_TARGET_TITLE" ]; }
clip_window_has_focus() { [ "$(focused_window_name)" = "$CLIP_WINDOW_TITLE" ]; }
target_text() { cat "$TEST_WORK/target.txt" 2>/dev/null; }
target_text_is() { [ "$(target_text)" = "$1" ]; }

# press_open_hot_key: the standard open key, Ctrl+Shift+V, as the user
# types it in another application.
press_open_hot_key() { xdotool key --clearmodifiers ctrl+shift+v; }
