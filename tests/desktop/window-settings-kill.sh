# The window's frame ("WindowPos") and the recent searches ("recentSearches")
# reach the settings file as they change: a Tessaline killed with SIGKILL
# right after each change has stored it.
source "$DESKTOP_LIB"
source "$(dirname "$0")/window-lib.sh"


# setting <key>: the stored value as Python prints it ("None" when absent).
setting() {
    "$PYTHON" -c 'import plistlib, sys
try:
    with open(sys.argv[1], "rb") as f:
        print(plistlib.load(f).get(sys.argv[2]))
except FileNotFoundError:
    print(None)' "$SETTINGS_FILE" "$1"
}
setting_is() { [ "$(setting "$1")" = "$2" ]; }
setting_holds() { setting "$1" | grep -qF "$2"; }

kill_hard() {
    kill -KILL "$TESSALINE_PID"
    wait "$TESSALINE_PID" 2>/dev/null
    TESSALINE_PID=
}

seed_clips "a needle in the hay" "straw"
start_tessaline
wait_for_splash_end

# A search, ended with Return, is remembered.
press_open_hot_key
wait_until 10 clip_window_shown || fail "the open hot key did not show the clip window"
wait_until 5 clip_window_has_focus || fail "the clip window did not take the keyboard"
xdotool keydown ctrl key f keyup ctrl
xdotool type --delay 30 needle
xdotool key Return
wait_until 5 setting_holds recentSearches "'needle'" || fail "the search did not reach the file: $(setting recentSearches)"
kill_hard
setting_holds recentSearches "'needle'" || fail "the recent search was lost with the kill"

# The window moved: its new place is stored.
start_tessaline
wait_for_splash_end
press_open_hot_key
wait_until 10 clip_window_shown || fail "the open hot key did not show the clip window again"
window=$(wait_for_window "$CLIP_WINDOW_TITLE") || fail "no clip window"
before=$(setting WindowPos)
xdotool windowmove --sync "$window" 211 157
moved() { ! setting_is WindowPos "$before" && setting_holds WindowPos "211 "; }
wait_until 5 moved || fail "the moved frame did not reach the file: $(setting WindowPos)"
kill_hard
setting_holds WindowPos "211 " || fail "the window's place was lost with the kill"
pass "WindowPos and recentSearches survive SIGKILL"
