# Every outside request shows the clip window: the ShowTessalineNotification
# signal from any process, and a second launch of the program.
source "$DESKTOP_LIB"
source "$(dirname "$0")/window-lib.sh"

seed_clips "one" "two"
start_tessaline
wait_for_splash_end
clip_window_hidden || fail "the clip window is shown at start-up"

post_show_notification
wait_until 10 clip_window_shown || fail "ShowTessalineNotification did not show the clip window"
xdotool key Escape
wait_until 5 clip_window_hidden || fail "Escape did not hide the clip window"

"$BIN/tessaline" >"$TEST_WORK/second.log" 2>&1 </dev/null
wait_until 10 clip_window_shown || fail "a second launch did not show the clip window"
kill -0 "$TESSALINE_PID" 2>/dev/null || fail "the first tessaline ended"
pass "the notification and a second launch show the window"
