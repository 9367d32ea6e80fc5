# Helpers of the Wayland hot-key and paste tests, on top of wayland-lib.sh:
# sway's own IPC (swaymsg) for bindings, window rules, focus and the window
# tree; wtype for the user's keys (one run per key sequence, as one virtual
# keyboard); foot, a GTK 3 text view and a Qt 6 text edit as the programs
# that pastes land in, each writing what it holds to $TEST_WORK/<name>.txt.

SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock 2>/dev/null | head -n 1)
export SWAYSOCK
[ -n "$SWAYSOCK" ] || fail "no sway IPC socket in $XDG_RUNTIME_DIR"

sway() { swaymsg "$@" >>"$TEST_WORK/swaymsg.log" 2>&1; }

# windows: one line per toplevel in sway's tree: app_id, focused (0/1),
# title, x y width height, tab-separated.
windows() {
    swaymsg -t get_tree 2>/dev/null | "$PYTHON" -c '
import json, sys
def walk(node):
    if node.get("app_id") is not None or node.get("window") is not None:
        r = node.get("rect", {})
        print("\t".join([str(node.get("app_id")), "1" if node.get("focused") else "0",
                         str(node.get("name")), "%d %d %d %d" % (r.get("x", 0), r.get("y", 0),
                         r.get("width", 0), r.get("height", 0))]))
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))'
}

app_focused() { windows | awk -F'\t' -v id="$1" '$1 == id && $2 == 1 { found = 1 } END { exit !found }'; }
window_titled() { windows | awk -F'\t' -v t="$1" '$3 == t { found = 1 } END { exit !found }'; }
clip_window_focused() { windows | awk -F'\t' '$1 == "tessaline" && $3 == "Tessaline" && $2 == 1 { found = 1 } END { exit !found }'; }
clip_window_unmapped() { ! window_titled Tessaline; }
clip_window_rect() { windows | awk -F'\t' '$1 == "tessaline" && $3 == "Tessaline" { print $4; exit }'; }

# bind_show_key: sway runs "tessaline --show" on the release of Ctrl+Shift+V
# and floats our windows, as the README tells users to set it up. sway was
# started before the session bus, so the command is told the bus address.
bind_show_key() {
    cat >"$TEST_WORK/tessaline-command" <<SH
#!/bin/sh
export DBUS_SESSION_BUS_ADDRESS='$DBUS_SESSION_BUS_ADDRESS'
exec "$BIN/tessaline" "\$@" 2>>"$TEST_WORK/command.log"
SH
    chmod 755 "$TEST_WORK/tessaline-command"
    sway 'for_window [app_id="tessaline"] floating enable'
    sway "bindsym --release ctrl+shift+v exec $TEST_WORK/tessaline-command --show"
}

wait_for_wayland_splash_end() {
    wait_until 10 window_titled "Tessaline Splash" || note "no splash window came up"
    wait_until 10 eval '! window_titled "Tessaline Splash"' || fail "the splash window stayed"
    sleep 0.3
}

# type_keys <wtype arguments>: one wtype run, as one keyboard typing. Every
# wtype run is a new keyboard, whose keymap reaches the focused program with
# its first key; it starts with a pause, as a keyboard that is plugged in
# does not type at once (toolkits drop keys that come with a new keymap).
type_keys() { wtype -s 300 "$@" 2>>"$TEST_WORK/wtype.log" || fail "wtype $* failed: $(tail -n 3 "$TEST_WORK/wtype.log")"; }

# show_clip_window: the user presses the bound key; the clip window maps and
# takes the keyboard.
show_clip_window() {
    type_keys -M ctrl -M shift -s 50 -k v -s 50 -m shift -m ctrl
    wait_until 10 clip_window_focused || fail "the binding did not bring up the clip window (windows: $(windows | tr '\n' ';'); $(tail -n 3 "$TEST_WORK/command.log" 2>/dev/null))"
    sleep 0.3
}

focus_app() {
    sway "[app_id=\"$1\"] focus"
    wait_until 5 app_focused "$1" || fail "$1 did not get the keyboard"
}

target_file() { tr -d '\0' <"$TEST_WORK/$1.txt" 2>/dev/null; }
target_file_is() { [ "$(target_file "$1")" = "$2" ]; }

start_foot_target() {
    : >"$TEST_WORK/foot.txt"
    foot --app-id=foot sh -c "stty -icanon -echo; exec cat >>'$TEST_WORK/foot.txt'" \
        >"$TEST_WORK/foot.log" 2>&1 &
    wait_until 10 app_focused foot || fail "foot did not come up: $(cat "$TEST_WORK/foot.log")"
    sleep 0.5
}

start_gtk_target() {
    "$PYTHON" "$(dirname "${BASH_SOURCE[0]}")/gtk_text_target.py" "$TEST_WORK/gtk.txt" \
        >"$TEST_WORK/gtk.log" 2>&1 &
    wait_until 10 app_focused gtk-text-target || fail "the GTK text view did not come up: $(cat "$TEST_WORK/gtk.log")"
    sleep 0.5
}

start_qt_target() {
    "${QT_TEXT_TARGET:?}" "$TEST_WORK/qt.txt" >"$TEST_WORK/qt.log" 2>&1 &
    wait_until 10 app_focused qt-text-target || fail "the Qt text edit did not come up: $(cat "$TEST_WORK/qt.log")"
    sleep 0.5
}

# screenshot_wayland <name>: grim's picture of the output, kept under
# $SCREENSHOTS when that is writable; fails unless the clip window's area
# shows more than one flat colour (the window is drawn, not just mapped).
screenshot_wayland() {
    local shot="$TEST_WORK/$1.png" rect
    grim "$shot" || fail "grim failed"
    if [ -n "${SCREENSHOTS:-}" ] && mkdir -p "$SCREENSHOTS" 2>/dev/null && [ -w "$SCREENSHOTS" ]; then
        cp "$shot" "$SCREENSHOTS/$1.png"
    fi
    rect=$(clip_window_rect)
    [ -n "$rect" ] || fail "no clip window in the tree for the screenshot"
    set -- $rect
    local deviation
    deviation=$(convert "$shot" -crop "${3}x${4}+${1}+${2}" -colorspace Gray -format '%[fx:standard_deviation]' info:)
    note "screenshot $shot: clip window at $rect, grey deviation $deviation"
    "$PYTHON" -c "import sys; sys.exit(0 if float(sys.argv[1]) > 0.02 else 1)" "$deviation" \
        || fail "the clip window's area in the screenshot is flat: not drawn"
}
