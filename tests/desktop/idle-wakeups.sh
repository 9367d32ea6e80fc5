# An idle Tessaline holding twelve clips sleeps: the X server (XFixes) and
# the session bus wake it when there is something to do, nothing wakes it on
# a timer. Its threads together switch context fewer than 7 times in 20 s
# once the splash window is gone (fewer than 20 a minute).
source "$DESKTOP_LIB"
source "$(dirname "$0")/window-lib.sh"
source "$(dirname "$0")/switches-lib.sh"

seed_clips "one" "two" "three" "four" "five" "six" "seven" "eight" "nine" "ten" "eleven" "twelve"
start_tessaline
wait_for_splash_end
sleep 2
count_switches "$TESSALINE_PID" 20
woken=$SWITCHES
note "context switches in 20 s idle: $woken ($(threads_note))"
tessaline_running || fail "Tessaline ended"
[ "$woken" -lt 7 ] || fail "an idle Tessaline switched context $woken times in 20 s (threads: $(ls /proc/$TESSALINE_PID/task | wc -l))"
pass "idle: $woken context switches in 20 s"
