# The commands a compositor's key binding sends to the running Tessaline:
# --show toggles the clip window, --paste N pastes the clip at window
# position N into the program in front, --quit ends the program; bad
# positions are refused with the usage status, and --show with nobody
# running starts Tessaline with its window shown.
source "$DESKTOP_LIB"
source "$(dirname "$0")/window-lib.sh"

# command_status <args...>: runs tessaline with the arguments, echoes its
# exit status; its stderr goes to $TEST_WORK/command.err.
command_status() {
    "$BIN/tessaline" "$@" >"$TEST_WORK/command.out" 2>"$TEST_WORK/command.err" </dev/null
    echo $?
}

seed_clips "oldest clip" "third newest" "second newest" "newest clip"

# Nobody runs: --quit and --paste say so and fail; bad positions are usage errors.
expect_eq "--quit with nobody running" 1 "$(command_status --quit)"
grep -q "not running" "$TEST_WORK/command.err" || fail "--quit did not say that Tessaline is not running: $(cat "$TEST_WORK/command.err")"
expect_eq "--paste 3 with nobody running" 1 "$(command_status --paste 3)"
for bad in 12 -1 x 3x "" " 3"; do
    expect_eq "--paste [$bad]" 2 "$(command_status --paste "$bad")"
done
expect_eq "--paste without a position" 2 "$(command_status --paste)"
grep -q "position from 0" "$TEST_WORK/command.err" || fail "no usage text for a missing position"

start_tessaline
wait_for_splash_end
start_paste_target

# --show shows the window over the program in front, and hides it again.
start_ms=$(now_ms)
expect_eq "--show" 0 "$(command_status --show)"
note "tessaline --show answered after $(( $(now_ms) - start_ms )) ms"
wait_until 10 clip_window_shown || fail "--show did not show the clip window"
expect_eq "--show again" 0 "$(command_status --show)"
wait_until 5 clip_window_hidden || fail "a second --show did not hide the clip window"
wait_until 5 target_has_focus || fail "the keyboard did not go back to the paste target (focus: $(focused_window_name))"

# --paste 10: the second newest clip lands in the program in front.
expect_eq "--paste 10" 0 "$(command_status --paste 10)"
wait_until 5 target_text_is "second newest" || fail "the paste target holds [$(target_text)], not the second newest clip"
clip_window_hidden || fail "--paste showed the clip window"
# --paste=11 after it: the newest clip (the pasted one moved to the top).
expect_eq "--paste=11" 0 "$(command_status --paste=11)"
wait_until 5 target_text_is "second newestsecond newest" || fail "the paste target holds [$(target_text)] after --paste=11"

# An empty position is refused by the running instance.
expect_eq "--paste 2 (no clip there)" 1 "$(command_status --paste 2)"
grep -q "no clip at position 2" "$TEST_WORK/command.err" || fail "the refusal does not say why: $(cat "$TEST_WORK/command.err")"

# --quit ends it.
expect_eq "--quit" 0 "$(command_status --quit)"
wait_until 10 not_running || fail "--quit did not end Tessaline"
wait "$TESSALINE_PID" 2>/dev/null
TESSALINE_PID=

# --show with nobody running starts Tessaline with its window shown.
"$BIN/tessaline" --show >"$TEST_WORK/started.log" 2>&1 </dev/null &
TESSALINE_PID=$!
wait_until 15 clip_window_shown || fail "--show with nobody running did not start Tessaline and show its window: $(cat "$TEST_WORK/started.log")"
wait_until 10 on_bus || fail "the started Tessaline is not on the bus"
pass "--show, --paste N and --quit reach the running Tessaline"
