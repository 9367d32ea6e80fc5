# An idle Tessaline holding twelve clips sleeps: the X server (XFixes) and
# the session bus wake it when there is something to do, nothing wakes it on
# a timer. Its threads together switch context fewer than 7 times in 20 s
# once the splash window is gone (fewer than 20 a minute).
source "$DESKTOP_LIB"
source "$(dirname "$0")/window-lib.sh"

# Voluntary and involuntary context switches of all Tessaline's threads.
switches() {
    cat /proc/"$TESSALINE_PID"/task/*/status 2>/dev/null \
        | awk '/^(voluntary|nonvoluntary)_ctxt_switches:/ { n += $2 } END { print n }'
}

seed_clips "one" "two" "three" "four" "five" "six" "seven" "eight" "nine" "ten" "eleven" "twelve"
start_tessaline
wait_for_splash_end
sleep 2
before=$(switches)
sleep 20
after=$(switches)
woken=$((after - before))
note "context switches in 20 s idle: $woken"
tessaline_running || fail "Tessaline ended"
[ "$woken" -lt 7 ] || fail "an idle Tessaline switched context $woken times in 20 s (threads: $(ls /proc/$TESSALINE_PID/task | wc -l))"
pass "idle: $woken context switches in 20 s"
