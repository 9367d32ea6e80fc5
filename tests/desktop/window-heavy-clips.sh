# A 50 MB text and HTML nested 10,000 elements deep, copied by another
# program: both are captured, the D-Bus version call answers (and, as a
# scripting request, shows the clip window), the open hot key shows the
# window and the arrow keys move its selection: Down, Down, Return pastes the
# clip below the two. How fast is measured by bench/bench_titles, not here.
source "$DESKTOP_LIB"
source "$(dirname "$0")/window-lib.sh"

version_answers() {
    dbus-send --session --print-reply --reply-timeout=5000 --dest="$DBUS_NAME" /Tessaline \
        org.tessaline.Tessaline.version 2>/dev/null | grep -q string
}
newest_types_are() { [ "$(clip_field 'clips[-1]["types"]')" = "$1" ]; }

seed_clips "the clip below"
start_tessaline
wait_for_splash_end

big="$TEST_WORK/big.txt"
"$PYTHON" - "$big" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    line = 0
    written = 0
    while written < 50 * 1024 * 1024:
        text = "line %d of a very long text \u00e4\u20ac\n" % line
        f.write(text)
        written += len(text.encode("utf-8"))
        line += 1
PY
offer UTF8_STRING "$big"
wait_until 120 has_count 2 || fail "the 50 MB text was not captured"
expect_eq "types of the text clip" '["NSStringPboardType"]' "$(clip_field 'clips[-1]["types"]')"
expect_eq "size of the text clip" "$(stat -c %s "$big")" "$(clip_field 'clips[-1]["sizes"][0]')"

deep="$TEST_WORK/deep.html"
"$PYTHON" - "$deep" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    f.write("<p>top</p>" + "<div>" * 10000 + "deep" + "</div>" * 10000)
PY
offer text/html "$deep"
wait_until 60 has_count 3 || fail "the deep HTML was not captured"
newest_types_are '["Apple HTML pasteboard type"]' || fail "the newest clip is not the HTML: $(clip_field 'clips[-1]["types"]')"

# The version call is a scripting request: it answers and shows the window.
wait_until 30 version_answers || fail "no answer to version with both heavy clips in the history"
wait_until 30 clip_window_shown || fail "the version call did not show the clip window"
screenshot window-heavy-clips
xdotool key Escape
wait_until 10 clip_window_hidden || fail "Escape did not hide the clip window"

start_paste_target
press_open_hot_key
wait_until 30 clip_window_shown || fail "the open hot key did not show the clip window"
wait_until 10 clip_window_has_focus || fail "the clip window did not take the keyboard (focus: $(focused_window_name))"
xdotool key Down
xdotool key Down
xdotool key Return
wait_until 30 target_text_is "the clip below" \
    || fail "Down, Down, Return pasted [$(target_text)], not the clip below the two heavy ones"
wait_until 10 clip_window_hidden || fail "the clip window stayed after the paste"
tessaline_running || fail "tessaline ended"
pass "heavy clips captured; D-Bus answers; the window shows, moves and pastes"
