# The history survives a restart: the clips come back in their order, the
# text still on the clipboard is not added again, and capturing goes on.
source "$DESKTOP_LIB"

start_tessaline
copy_text "before restart 1"
wait_until 2 newest_text_is "before restart 1" || fail "the first copy was not captured"
copy_text "before restart 2"
wait_until 2 newest_text_is "before restart 2" || fail "the second copy was not captured"
saved=$(clip_field '[c["text"] for c in clips]')

stop_tessaline
before=$(file_identity)
start_tessaline
# The start-up save writes the loaded list back.
wait_until 3 file_rewritten_since "$before" || fail "the clip file was not saved at start-up"
expect_eq "history after restart" "$saved" "$(clip_field '[c["text"] for c in clips]')"

copy_text "after restart"
wait_until 2 newest_text_is "after restart" || fail "a copy after the restart was not captured"
expected='["before restart 1", "before restart 2", "after restart"]'
expect_eq "history" "$expected" "$(clip_field '[c["text"] for c in clips]')"
pass "history kept over a restart"
