# A second tessaline exits at once; the first keeps running and capturing.
source "$DESKTOP_LIB"

start_tessaline
first=$TESSALINE_PID

start_ms=$(now_ms)
"$BIN/tessaline" >"$TEST_WORK/second.log" 2>&1 </dev/null &
second=$!
second_ended() { ! kill -0 "$second" 2>/dev/null; }
if ! wait_until 5 second_ended; then
    kill -KILL "$second" 2>/dev/null
    fail "the second tessaline was still running after 5 seconds"
fi
wait "$second"
status=$?
note "the second tessaline ended after $(( $(now_ms) - start_ms )) ms with status $status"
expect_eq "exit status of the second tessaline" 0 "$status"

kill -0 "$first" 2>/dev/null || fail "the first tessaline ended"
on_bus || fail "the first tessaline left the session bus"
copy_text "still watching"
wait_until 2 newest_text_is "still watching" || fail "the first tessaline stopped capturing"
pass "one instance"
