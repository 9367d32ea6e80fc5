# Tessaline serves its own clipboard from its event loop: while a program
# that pastes slowly (slow_reader, 2 s per INCR piece; Qt sends pieces of
# up to 16 MB) takes a 50 MB clip piece by piece, the
# D-Bus version call answers and the open hot key shows the window; the
# reader gets every byte. The clip is of a type the window describes in a
# few words ("Unknown Data"), so that the window's own work on it plays no
# part here.
source "$DESKTOP_LIB"
source "$(dirname "$0")/window-lib.sh"
source "$(dirname "$0")/responsive-lib.sh"

SLOW=${SLOW_READER:?SLOW_READER must name the slow_reader program}

# A history whose newest clip holds 50 MB.
mkdir -p "$SUPPORT_DIR"
chmod 700 "$SUPPORT_DIR"
"$PYTHON" - "$CLIPS_FILE" "$TEST_WORK/big.txt" <<'PY'
import datetime, plistlib, sys
line = b"a line of a large text clip, served slowly to a slow reader %08d\n"
big = b"".join(line % i for i in range(50 * 1024 * 1024 // len(line % 0)))
open(sys.argv[2], "wb").write(big)
records = [{"types": [name], "dates": [data], "preview": b"",
            "date": datetime.datetime(2026, 1, 2, 3, 4, 5), "sticky": -1}
           for name, data in (("NSStringPboardType", b"small"),
                              ("application/x-tessaline-large", big))]
with open(sys.argv[1], "wb") as f:
    plistlib.dump(records, f, fmt=plistlib.FMT_BINARY)
PY
chmod 600 "$CLIPS_FILE"

start_tessaline
wait_for_splash_end

# Return in the clip window puts the newest clip (the large one) on the
# clipboard.
press_open_hot_key
wait_until 10 clip_window_shown || fail "the open hot key did not show the window"
xdotool key --clearmodifiers Return
tessaline_owns() { xclip -selection clipboard -o -t TARGETS 2>/dev/null | grep -qx "application/x-tessaline-large"; }
wait_until 10 tessaline_owns || fail "the large clip was not put on the clipboard"
wait_until 10 clip_window_hidden || fail "the window stayed after the paste"

"$SLOW" application/x-tessaline-large "$TEST_WORK/received.txt" 2000 >"$TEST_WORK/slow.out" 2>&1 &
slow_pid=$!
sleep 0.5
kill -0 "$slow_pid" 2>/dev/null || fail "the slow reader ended at once: $(cat "$TEST_WORK/slow.out")"
responsive_for 3 "serving a 50 MB clip to a slow reader"
kill -0 "$slow_pid" 2>/dev/null || note "the slow reader ended during the checks"
slow_done() { ! kill -0 "$slow_pid" 2>/dev/null; }
wait_until 120 slow_done || fail "the slow reader did not finish within 120 s"
wait "$slow_pid" || fail "the slow reader failed: $(cat "$TEST_WORK/slow.out")"
note "slow reader: $(cat "$TEST_WORK/slow.out")"
cmp -s "$TEST_WORK/big.txt" "$TEST_WORK/received.txt" || fail "the slow reader did not get the clip's bytes"
pass "a slow reader of a 50 MB clip"
