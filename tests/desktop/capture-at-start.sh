# What is on the clipboard when Tessaline starts is captured by the first
# poll, half a second after start at the latest.
source "$DESKTOP_LIB"

copy_text "there before the start"
start_tessaline
wait_until 1 newest_text_is "there before the start" \
    || fail "the clipboard's content at start was not captured"
expect_eq "number of clips" 1 "$(clip_count)"
pass "content at start captured"
