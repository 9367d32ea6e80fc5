# With duplicate checking on (the default), copying the same text twice keeps
# one clip. The second copy is still handled: the list is saved again.
source "$DESKTOP_LIB"

start_tessaline
copy_text "twice the same"
wait_until 2 has_count 1 || fail "the first copy was not captured"
before=$(file_identity)

copy_text "twice the same"
wait_until 3 file_rewritten_since "$before" \
    || fail "the clip file was not saved after the second copy"
expect_eq "number of clips after the same text again" 1 "$(clip_count)"

copy_text "something else"
wait_until 2 has_count 2 || fail "a different text after the duplicate was not captured"
expected='["twice the same", "something else"]'
expect_eq "texts" "$expected" "$(clip_field '[c["text"] for c in clips]')"
pass "duplicate kept once"
