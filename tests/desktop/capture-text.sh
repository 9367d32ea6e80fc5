# A text copied in another program appears in Clips.plist within a second,
# as the only type of a new clip, in the binary property-list format.
source "$DESKTOP_LIB"

start_tessaline
text="Grüße aus einem anderen Programm — $(date +%s%N)"
copy_text "$text"
wait_until 1 newest_text_is "$text" \
    || fail "the copied text was not in Clips.plist within a second"

expect_eq "number of clips" 1 "$(clip_count)"
expect_eq "types" '["NSStringPboardType"]' "$(clip_field 'clips[0]["types"]')"
expect_eq "sticky" -1 "$(clip_field 'clips[0]["sticky"]')"
expect_eq "file format" binary "$("$PYTHON" "$LIB_DIR/clips.py" format "$CLIPS_FILE")"
tessaline_running || fail "tessaline ended"
pass "copied text captured"
