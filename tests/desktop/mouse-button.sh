# The "mouseButton" setting: the side button 8 shows the clip window from
# anywhere, also with Caps Lock on; other buttons do nothing; with the
# setting at 0 the button is left to the other programs.
source "$DESKTOP_LIB"
source "$(dirname "$0")/window-lib.sh"

write_settings() {
    mkdir -p "$PREFS_DIR"
    "$PYTHON" -c 'import plistlib, sys
with open(sys.argv[1], "wb") as f:
    plistlib.dump({"mouseButton": int(sys.argv[2])}, f, fmt=plistlib.FMT_BINARY)' \
        "$SETTINGS_FILE" "$1"
}

seed_clips "one" "two"
write_settings 8
start_tessaline
wait_for_splash_end
clip_window_hidden || fail "the clip window is shown at start-up"

xdotool click 9
sleep 1
clip_window_hidden || fail "button 9 showed the clip window"

xdotool click 8
wait_until 10 clip_window_shown || fail "button 8 did not show the clip window"
xdotool key Escape
wait_until 5 clip_window_hidden || fail "Escape did not hide the clip window"

xdotool key Caps_Lock
xdotool click 8
wait_until 10 clip_window_shown || fail "button 8 with Caps Lock on did not show the clip window"
xdotool key Escape
wait_until 5 clip_window_hidden || fail "Escape did not hide the clip window"
xdotool key Caps_Lock
stop_tessaline

write_settings 0
start_tessaline --fresh
wait_for_splash_end
xdotool click 8
sleep 1
clip_window_hidden || fail "button 8 showed the clip window with the setting at 0"
pass "button 8 shows the clip window while the setting names it"
