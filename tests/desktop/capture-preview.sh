# Copied pictures get a 178 x 280 TIFF preview picture in their record: a
# small one at once, a large one (drawn in the background, so the capture
# does not wait for its decode) soon after, and saved with the clip. The
# preview picture of the large one lands in the screenshots folder.
source "$DESKTOP_LIB"

has_preview() {
    [ "$(clip_field "'ZedoVorozOzevezoZuzurevUdizOvod' in clips[$1]['types']")" = true ]
}
preview_size() {
    clip_data "$1" ZedoVorozOzevezoZuzurevUdizOvod "$TEST_WORK/preview-$1.tiff"
    identify -format '%m %wx%h' "$TEST_WORK/preview-$1.tiff"
}

# A 3000 x 2000 picture, too large to decode while the capture waits.
convert -size 3000x2000 gradient:'#2060c0-#f0b030' -fill white -draw 'circle 1500,1000 1500,1600' \
    "$TEST_WORK/large.png"

start_tessaline
copy_file image/png "$FIXTURES/desktop/rgb-3x2.png"
wait_until 2 has_count 1 || fail "the small picture was not captured"
has_preview 0 || fail "the small picture was saved without its preview picture"
expect_eq "small picture's preview" "TIFF 178x280" "$(preview_size 0)"

copy_file image/png "$TEST_WORK/large.png"
wait_until 3 has_count 2 || fail "the large picture was not captured"
wait_until 10 has_preview 1 || fail "the large picture's preview picture was never saved"
expect_eq "large picture's preview" "TIFF 178x280" "$(preview_size 1)"
expect_eq "large picture's types" '["Apple PNG pasteboard type", "ZedoVorozOzevezoZuzurevUdizOvod"]' \
    "$(clip_field 'clips[1]["types"]')"
mkdir -p "$SCREENSHOTS"
convert "$TEST_WORK/preview-1.tiff" "$SCREENSHOTS/preview-picture-of-large-png.png"

copy_text "a text gets no preview picture"
wait_until 2 has_count 3 || fail "the text was not captured"
expect_eq "text's types" '["NSStringPboardType"]' "$(clip_field 'clips[2]["types"]')"
pass "preview pictures of copied pictures"
