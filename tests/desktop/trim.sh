# Thirteen copies leave twelve clips: the oldest goes, the newest is last.
source "$DESKTOP_LIB"

start_tessaline
for i in $(seq 1 13); do
    copy_text "clip number $i"
    wait_until 3 newest_text_is "clip number $i" || fail "copy $i was not captured"
done

expect_eq "number of clips" 12 "$(clip_count)"
expect_eq "oldest" "clip number 2" "$(clip_field 'clips[0]["text"]')"
expect_eq "newest" "clip number 13" "$(clip_field 'clips[-1]["text"]')"
expected=$("$PYTHON" -c 'import json; print(json.dumps(["clip number %d" % i for i in range(2, 14)]))')
expect_eq "order" "$expected" "$(clip_field '[c["text"] for c in clips]')"
pass "trimmed to twelve"
