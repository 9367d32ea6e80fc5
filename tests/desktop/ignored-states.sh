# Copies that must stay out of the history: a password manager's copy
# (x-kde-passwordManagerHint) and a state with the ignored type
# com.typeit4me.clipping. A Qt program that offers several targets at once
# plays the copying application.
source "$DESKTOP_LIB"
[ -x "${OFFER:-}" ] || fail "no offering program (OFFER=${OFFER:-})"

# offer_state <target=file>...: another program copies these targets.
offer_state() {
    XCLIP_SERIAL=$((XCLIP_SERIAL + 1))
    local out="$TEST_WORK/offer.$XCLIP_SERIAL.log"
    "$OFFER" --offer "$@" >"$out" 2>&1 </dev/null &
    wait_until 10 grep -q offering "$out" || fail "the offering program did not start: $(cat "$out")"
}

start_tessaline
copy_text "before"
wait_until 2 newest_text_is "before" || fail "the first copy was not captured"

printf 'hunter2' >"$TEST_WORK/password.txt"
printf 'secret' >"$TEST_WORK/hint"
offer_state "text/plain=$TEST_WORK/password.txt" "x-kde-passwordManagerHint=$TEST_WORK/hint"
# Let two polls of the watcher see the password manager's copy.
sleep 1.2
printf 'typed it' >"$TEST_WORK/clipping.txt"
offer_state "text/plain=$TEST_WORK/clipping.txt" "com.typeit4me.clipping=$TEST_WORK/clipping.txt"
sleep 1.2

copy_text "after"
wait_until 2 newest_text_is "after" || fail "the copy after the ignored ones was not captured"
expect_eq "texts" '["before", "after"]' "$(clip_field '[c["text"] for c in clips]')"
grep -q hunter2 "$CLIPS_FILE" && fail "the password reached the clip file"
pass "ignored copies stay out"
