# A picture copied as image/png is kept as "Apple PNG pasteboard type", byte
# for byte.
source "$DESKTOP_LIB"

picture="$FIXTURES/desktop/rgb-3x2.png"
start_tessaline
copy_file image/png "$picture"
wait_until 2 has_count 1 || fail "the copied picture was not captured"

# Tessaline adds the clip's preview picture as a type of its own.
expect_eq "types" '["Apple PNG pasteboard type", "ZedoVorozOzevezoZuzurevUdizOvod"]' "$(clip_field 'clips[0]["types"]')"
clip_data 0 "Apple PNG pasteboard type" "$TEST_WORK/kept.png"
cmp -s "$picture" "$TEST_WORK/kept.png" || fail "the kept picture differs from the copied one"
pass "copied picture captured"
