# Start-up as a new user meets it: without a display one clear line and
# status 1; an unknown option gives the usage and status 2; every copy made
# while the welcome alert waits is captured; a window shown during the
# splash stays when the splash ends; the splash names the open key in
# effect.
source "$DESKTOP_LIB"
source "$(dirname "$0")/window-lib.sh"

# run_alone <output> <command...>: runs tessaline with no session bus;
# answers its exit status (fails when it does not end within 10 s).
run_alone() {
    local output=$1 pid status
    shift
    env -u DBUS_SESSION_BUS_ADDRESS "$@" >"$output" 2>"$output.err" </dev/null &
    pid=$!
    ended() { ! kill -0 "$pid" 2>/dev/null; }
    wait_until 10 ended || { kill -KILL "$pid"; fail "[$*] did not end"; }
    wait "$pid"
}

# No display at all, and a display that does not answer.
status=0; run_alone "$TEST_WORK/nodisplay" env -u DISPLAY -u QT_QPA_PLATFORM "$BIN/tessaline" || status=$?
expect_eq "status without DISPLAY" 1 "$status"
expect_eq "message without DISPLAY" "Tessaline needs an X11 display; DISPLAY is not set" \
    "$(cat "$TEST_WORK/nodisplay.err")"
status=0; run_alone "$TEST_WORK/baddisplay" env DISPLAY=:97 "$BIN/tessaline" || status=$?
expect_eq "status with an unreachable display" 1 "$status"
expect_eq "message with an unreachable display" "Tessaline needs an X11 display; it can't open the display :97" \
    "$(cat "$TEST_WORK/baddisplay.err")"
grep -q "Reinstalling" "$TEST_WORK"/*.err && fail "Qt's abort message was shown"

# Unknown options and arguments: the usage, on stderr, and status 2.
for args in "--frobnicate" "-x" "stray" "--display"; do
    status=0; run_alone "$TEST_WORK/unknown" "$BIN/tessaline" $args || status=$?
    expect_eq "status for [$args]" 2 "$status"
    grep -q '^Usage: ' "$TEST_WORK/unknown.err" || fail "no usage for [$args]: $(cat "$TEST_WORK/unknown.err")"
    [ -s "$TEST_WORK/unknown" ] && fail "[$args] printed on stdout"
done
[ -e "$CLIPS_FILE" ] && fail "a refused start made a clip file"

# First start: copies while the welcome alert waits are all captured.
start_tessaline --fresh
wait_for_window "Welcome to Tessaline" >/dev/null || fail "no welcome alert"
screenshot start-welcome
for text in "while welcomed 1" "while welcomed 2" "while welcomed 3"; do
    copy_text "$text"
    sleep 0.8 # more than one watcher tick apart
done
dismiss_alert "Welcome to Tessaline"
all_three() {
    [ "$(clip_field '[c["text"] for c in clips]' 2>/dev/null)" = \
      '["while welcomed 1", "while welcomed 2", "while welcomed 3"]' ]
}
wait_until 5 all_three || fail "copies during the welcome alert: $(clip_field '[c["text"] for c in clips]')"
stop_tessaline

# A window opened while the splash shows stays when the splash ends; the
# splash names the open key in effect (a stored one here).
"$PYTHON" - "$SETTINGS_FILE" <<'PY'
import plistlib, sys
with open(sys.argv[1], "rb") as f:
    settings = plistlib.load(f)
settings["openKey"] = [0x0900, 96, 0]  # Ctrl+Alt+F5
with open(sys.argv[1], "wb") as f:
    plistlib.dump(settings, f, fmt=plistlib.FMT_BINARY)
PY
start_tessaline
wait_until 5 window_visible "Tessaline Splash" || fail "no splash"
screenshot start-splash-stored-key
post_show_notification
wait_until 5 clip_window_shown || fail "the clip window did not come up during the splash"
wait_until 10 window_gone "Tessaline Splash" || fail "the splash stayed"
sleep 1
clip_window_shown || fail "the clip window closed with the splash"
screenshot start-window-after-splash
stop_tessaline
pass "no display, unknown options, copies during the welcome alert, the splash"
