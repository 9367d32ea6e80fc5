# Helpers of the search field's desktop tests, on top of lib.sh and
# window-lib.sh.

# open_clip_window: the hot key over the paste target; the window has the keyboard.
open_clip_window() {
    press_open_hot_key
    wait_until 10 clip_window_shown || fail "the open hot key did not show the clip window"
    wait_until 5 clip_window_has_focus || fail "the clip window did not take the keyboard (focus: $(focused_window_name))"
}

# with_modifier <modifier> <key>: the modifier held down while the key is
# pressed and released, then let go. (xdotool's "ctrl+f" lets the modifier
# go before the key, and the window's commands act on the key's release.)
with_modifier() {
    xdotool keydown "$1"
    sleep 0.05
    xdotool key "$2"
    sleep 0.05
    xdotool keyup "$1"
}

# start_search <text>: Ctrl+F puts the keyboard in the search field, then
# the text is typed key by key, as a user types it.
start_search() {
    with_modifier ctrl f
    sleep 0.2
    xdotool type --delay 60 "$1"
    sleep 0.3
}

# paste_selected <expected>: Return pastes the selected clip into the target.
paste_selected() {
    xdotool key Return
    wait_until 5 target_text_is "$1" || fail "the paste target holds [$(target_text)], not [$1]"
    wait_until 5 clip_window_hidden || fail "the clip window stayed after the paste"
}

# clear_target: the paste target's text removed, for the next paste.
clear_target() {
    local window
    window=$(wait_for_window "$PASTE_TARGET_TITLE") || fail "no paste target"
    xdotool windowfocus --sync "$window" 2>/dev/null
    # Tk's text widget: Ctrl+/ selects everything.
    xdotool key ctrl+slash Delete
    wait_until 5 target_text_is "" || fail "the paste target kept [$(target_text)]"
}

# recent_searches: the recent searches in the settings file, one a line.
recent_searches() {
    "$PYTHON" - "$SETTINGS_FILE" <<'PY'
import plistlib, sys
try:
    with open(sys.argv[1], "rb") as f:
        print("\n".join(plistlib.load(f).get("recentSearches", [])))
except FileNotFoundError:
    pass
PY
}
recent_searches_are() { [ "$(recent_searches)" = "$1" ]; }
