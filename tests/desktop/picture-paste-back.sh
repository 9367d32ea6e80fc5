# A Qt program copies a 4K picture with QClipboard::setImage and offers it in
# a dozen encodings: one PNG is stored, byte for byte the owner's. Pasted back
# from the clip window, the clipboard gives those PNG bytes again and, made
# from them, a BMP of the same picture. The BMP is asked for at once, while
# it is being made: meanwhile Tessaline answers the version call and the
# open hot key (the time each took is noted; bench_pasteback measures the
# stall).
source "$DESKTOP_LIB"
source "$(dirname "$0")/window-lib.sh"
source "$(dirname "$0")/responsive-lib.sh"

PNG_TYPE="Apple PNG pasteboard type"

# The record's types, less the preview picture that Tessaline adds itself.
clip_types() { clip_field '[t for t in clips[0]["types"] if t != "ZedoVorozOzevezoZuzurevUdizOvod"]'; }

offered_targets() { xclip -o -selection clipboard -t TARGETS 2>/dev/null; }
offers_png() { offered_targets | grep -qx image/png; }
owner_gone() { ! kill -0 "$OWNER_PID" 2>/dev/null; }

start_tessaline
wait_for_splash_end
start_paste_target

copy_picture() {
    [ -n "${OWNER_PID:-}" ] && kill "$OWNER_PID" 2>/dev/null
    "${IMAGE_OWNER:?IMAGE_OWNER must name the image_owner program}" \
        --png "$TEST_WORK/owner.png" >"$TEST_WORK/owner.log" 2>&1 &
    OWNER_PID=$!
    wait_until 60 grep -q offering "$TEST_WORK/owner.log" || fail "image_owner did not take the clipboard"
}

copy_picture
note "the owner offers: $(offered_targets | tr '\n' ' ')"
# Qt converts the picture to PNG when asked, which takes seconds; on a busy
# machine a reader that gives up after a few seconds misses it. The user
# would copy again, and so does the test.
for attempt in 2 3; do
    wait_until 30 has_count 1 && break
    note "not captured; copying again (attempt $attempt)"
    copy_picture
done
wait_until 30 has_count 1 || fail "the copied picture was not captured"
expect_eq "types" "[\"$PNG_TYPE\"]" "$(clip_types)"
clip_data 0 "$PNG_TYPE" "$TEST_WORK/kept.png"
cmp -s "$TEST_WORK/owner.png" "$TEST_WORK/kept.png" || fail "the kept PNG differs from the owner's"

# Paste it back: the newest clip is selected when the window shows.
press_open_hot_key
wait_until 10 clip_window_shown || fail "the open hot key did not show the clip window"
wait_until 5 clip_window_has_focus || fail "the clip window did not take the keyboard"
xdotool key Return
wait_until 5 clip_window_hidden || fail "the clip window stayed after the paste"
wait_until 10 owner_gone || fail "image_owner still owns the clipboard after the paste"
wait_until 10 offers_png || fail "the clipboard offers no image/png after the paste: $(offered_targets | tr '\n' ' ')"

# The first BMP, asked for at once: it is made from the PNG meanwhile.
started=$(now_ms)
xclip -o -selection clipboard -t image/bmp >"$TEST_WORK/back.bmp" 2>"$TEST_WORK/bmp.err" &
bmp_pid=$!
bmp_pending() { kill -0 "$bmp_pid" 2>/dev/null; }
asked=$(now_ms)
version_answers || fail "the version call went unanswered while the BMP was being made"
pending_then=no
bmp_pending && pending_then=yes
note "version call answered in $(($(now_ms) - asked)) ms (BMP still pending: $pending_then)"
hide_window "the version call while the BMP was being made"
asked=$(now_ms)
press_open_hot_key
wait_until 10 clip_window_shown || fail "the open hot key did not show the window while the BMP was being made"
pending_then=no
bmp_pending && pending_then=yes
note "open hot key showed the window in $(($(now_ms) - asked)) ms (BMP still pending: $pending_then)"
hide_window "the open hot key while the BMP was being made"
wait "$bmp_pid" || fail "xclip could not read image/bmp: $(cat "$TEST_WORK/bmp.err")"
note "image/bmp made and read in $(($(now_ms) - started)) ms"
# ImageMagick names the BMP header's version: BMP, BMP2 or BMP3.
bmp=$(identify -format '%m %wx%h' "$TEST_WORK/back.bmp" 2>&1)
case "$bmp" in
BMP*" 3840x2160") ;;
*) fail "image/bmp is no BMP of 3840x2160: $bmp" ;;
esac
# The same pixels as the stored PNG (which is opaque: nothing is laid on
# white).
differing=$(compare -metric AE "$TEST_WORK/kept.png" "$TEST_WORK/back.bmp" null: 2>&1)
expect_eq "pixels that differ between the BMP and the PNG" "0" "$differing"

targets=$(offered_targets | grep '^image/' | tr '\n' ' ')
expect_eq "picture targets" "image/png image/bmp image/jpeg image/tiff " "$targets"

xclip -o -selection clipboard -t image/png >"$TEST_WORK/back.png" \
    || fail "xclip could not read image/png"
cmp -s "$TEST_WORK/kept.png" "$TEST_WORK/back.png" \
    || fail "image/png pasted back differs from the kept PNG ($(stat -c %s "$TEST_WORK/back.png") bytes)"
expect_eq "image/png" "PNG 3840x2160" "$(identify -format '%m %wx%h' "$TEST_WORK/back.png" 2>&1)"
tessaline_running || fail "Tessaline ended"
pass "one PNG stored; PNG and BMP pasted back, Tessaline answering while the BMP was made"
