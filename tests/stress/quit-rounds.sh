# Quits Tessaline at busy moments, round after round, and counts the rounds
# that did not end cleanly (a crash or an abort at exit): right after the
# clip window is shown, while the preview pane renders a picture, and while
# a picture is being saved. Each round quits by the quit hot key or by
# SIGTERM, in turn. Usage: quit-rounds.sh [rounds] (under run-desktop-test).
source "$DESKTOP_LIB"
source "$LIB_DIR/window-lib.sh"
source "$LIB_DIR/keys-lib.sh"
rounds=${1:-200}

picture="$TEST_WORK/noise.png"
"$PYTHON" - "$picture" <<'PY'
import os, struct, sys, zlib
w, h = 400, 300
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
rows = b"".join(b"\0" + os.urandom(w * 3) for _ in range(h))
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                              + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
PY

# Pictures and texts in the history, so that the pane has pictures to draw.
start_tessaline
copy_file image/png "$picture"
wait_until 10 has_count 1 || fail "the picture was not captured"
copy_text "a text between pictures"
wait_until 10 has_count 2 || fail "the text was not captured"
stop_tessaline

crashes=0
for round in $(seq 1 "$rounds"); do
    start_tessaline
    case $((round % 3)) in
        0) moment="right after showing the window"
           post_show_notification
           wait_until 10 clip_window_shown || fail "round $round: the window did not show" ;;
        1) moment="during a render"
           post_show_notification
           wait_until 10 clip_window_shown || fail "round $round: the window did not show"
           xdotool key Up Down Up ;;
        2) moment="during a save"
           copy_file image/png "$picture" ;;
    esac
    if [ $((round % 2)) -eq 0 ]; then
        # The bus name is taken before the keys are grabbed.
        wait_until 10 hot_keys_registered || fail "round $round: the hot keys were not grabbed"
        xdotool key --clearmodifiers super+alt+v
    else
        kill -TERM "$TESSALINE_PID"
    fi
    wait_until 20 not_running || { kill -KILL "$TESSALINE_PID"; fail "round $round: did not quit $moment"; }
    wait "$TESSALINE_PID"
    status=$?
    TESSALINE_PID=
    wait_until 5 not_on_bus || fail "round $round: still on the bus"
    if [ "$status" -ne 0 ]; then
        crashes=$((crashes + 1))
        note "round $round: exit status $status when quitting $moment"
    fi
    "$PYTHON" "$LIB_DIR/clips.py" count "$CLIPS_FILE" >/dev/null || fail "round $round: the clip file does not load"
done
note "$rounds quits, $crashes ended badly"
[ "$crashes" -eq 0 ] || fail "$crashes of $rounds quits ended with a crash or an abort"
pass "$rounds quits at busy moments, none crashed"
