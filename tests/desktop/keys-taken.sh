# A hot key that another X client holds: the "already uses" alert, the
# diagnostic line in words, and Tessaline runs on with its other hot key.
source "$DESKTOP_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/keys-lib.sh"

"${KEYS_HELPER:?}" grab $VK_V $OPEN_MODS >"$TEST_WORK/holder.log" 2>&1 &
wait_until 5 grep -q grabbed "$TEST_WORK/holder.log" || fail "the helper could not grab Super+V"

seed_empty_history
"$BIN/tessaline" >>"$TESSALINE_LOG" 2>&1 </dev/null &
TESSALINE_PID=$!
dismiss_alert "Error"
wait_until 10 up || fail "Tessaline did not come up after the alert"
grep -q "Another program already uses" "$TESSALINE_LOG" && fail "the alert text went to the log"
wait_until 5 grep -qF "[-] can't register the hot key Super+V: another program already uses it" "$TESSALINE_LOG" \
    || fail "no diagnostic line for the taken key"
tessaline_running || fail "Tessaline ended"

# The quit key still works.
wait_until 10 key_held $VK_V $QUIT_MODS || fail "the quit key is not registered"
xdotool key --clearmodifiers super+alt+v
wait_until 10 not_running || fail "the quit key did not end Tessaline"
TESSALINE_PID=
pass "taken hot key"
