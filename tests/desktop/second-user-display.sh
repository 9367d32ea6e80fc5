# The same user on a second display: a Tessaline on another session bus
# (so the bus's single-instance check does not see the first) finds the
# history taken, says so, and records nothing; the first one's history is
# never overwritten by it. Once the first one quits, it takes over.
source "$DESKTOP_LIB"

start_tessaline
copy_text "first one"
wait_until 3 newest_text_is "first one" || fail "the first tessaline did not capture"

# A session bus of the second login.
second_bus=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=4 \
    4>"$TEST_WORK/bus2.pid")
second_bus_pid=$(tr -dc '0-9' <"$TEST_WORK/bus2.pid")
[ -n "$second_bus" ] && [ -n "$second_bus_pid" ] || fail "no second session bus"
second=
stop_second() {
    [ -n "$second" ] && kill -KILL "$second" 2>/dev/null
    kill -TERM "$second_bus_pid" 2>/dev/null
    cleanup_tessaline
}
trap stop_second EXIT

before=$(file_identity)
DBUS_SESSION_BUS_ADDRESS=$second_bus "$BIN/tessaline" >"$TEST_WORK/second.log" 2>&1 </dev/null &
second=$!
title="Tessaline is already running for this user"
wait_for_window "$title" >/dev/null || fail "the second tessaline showed no alert \"$title\" ($(cat "$TEST_WORK/second.log"))"
grep -q '^\[-\] another Tessaline is running for this user' "$TEST_WORK/second.log" \
    || fail "no [-] line on stderr: $(cat "$TEST_WORK/second.log")"
dismiss_alert "$title"
kill -0 "$second" 2>/dev/null || fail "the second tessaline ended instead of running without recording"
expect_eq "clip file after the second start" "$before" "$(file_identity)"

# The first keeps recording; the second, which still holds the list of its
# start, must not write it over the new clip.
copy_text "after the second started"
wait_until 3 newest_text_is "after the second started" || fail "the first tessaline stopped capturing"
sleep 1.5
expect_eq "history" '["first one", "after the second started"]' "$(clip_field '[c["text"] for c in clips]')"

# When the first one quits, the waiting second one takes the history over
# and records from then on, saying so once.
stop_tessaline
wait_until 5 grep -q 'this one records clips now' "$TEST_WORK/second.log" \
    || fail "the second tessaline did not take over: $(cat "$TEST_WORK/second.log")"
copy_text "after the first quit"
wait_until 5 newest_text_is "after the first quit" || fail "the second tessaline does not record"
expect_eq "history kept" '["first one", "after the second started", "after the first quit"]' \
    "$(clip_field '[c["text"] for c in clips]')"
expect_eq "said once" 1 "$(grep -c 'this one records clips now' "$TEST_WORK/second.log")"
pass "a second tessaline of the same user records nothing until the first one quits, then takes over"
