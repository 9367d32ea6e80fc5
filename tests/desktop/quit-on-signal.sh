# SIGTERM from the session ends Tessaline as its Quit command does: the event
# loop ends, the last save is finished before the process goes, and no
# temporary file is left beside the clip file. At a first start it ends
# the program also while the welcome alert waits for an answer.
source "$DESKTOP_LIB"

start_tessaline --fresh
wait_for_window "Welcome to Tessaline" >/dev/null || fail "no welcome alert at the first start"
kill -TERM "$TESSALINE_PID"
wait_until 10 not_running || fail "tessaline did not end within 10 s of SIGTERM while the welcome alert waited"
wait "$TESSALINE_PID"
expect_eq "exit status after SIGTERM at the welcome alert" 0 "$?"
TESSALINE_PID=
wait_until 5 not_on_bus || fail "$DBUS_NAME still on the bus after tessaline ended"

start_tessaline
# A picture of 20 MB makes every save long enough for the signal to come
# while one is being written.
head -c $((20 * 1024 * 1024)) /dev/urandom >"$TEST_WORK/big.bin"
copy_file image/png "$TEST_WORK/big.bin"
wait_until 5 has_count 1 || fail "the picture was not captured"
copy_text "the last words"
sleep 0.7 # the watcher's poll has seen it; its save may still be running
kill -TERM "$TESSALINE_PID"
wait_until 10 not_running || fail "tessaline did not end within 10 s of SIGTERM"
wait "$TESSALINE_PID"
status=$?
TESSALINE_PID=
expect_eq "exit status after SIGTERM" 0 "$status"
expect_eq "newest clip" "the last words" "$(clip_field 'clips[-1]["text"]')"
expect_eq "clips" 2 "$(clip_count)"
leftovers=$(find "$SUPPORT_DIR" -mindepth 1 -name '.Clips.plist.new-*')
[ -z "$leftovers" ] || fail "temporary files left: $leftovers"
pass "SIGTERM ends Tessaline after its last save"
