# Helpers of the desktop tests. Sourced by scripts that run-desktop-test
# starts under a private X server and session bus with a private HOME:
#
#     source "$DESKTOP_LIB"
#
# xclip plays the other application that copies. Every helper that waits
# polls with a deadline; none sleeps for a fixed long time.

set -u

LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
TEST_NAME=$(basename "${0%.sh}")
TEST_WORK=${TEST_WORK:-$(mktemp -d "${TMPDIR:-/tmp}/tessaline-test.XXXXXX")}
mkdir -p "$TEST_WORK"

# The system's python3: a version manager's shim in PATH can take a second
# and more to start, which would eat the time limits of the tests.
if [ -z "${PYTHON:-}" ]; then
    if [ -x /usr/bin/python3 ]; then PYTHON=/usr/bin/python3; else PYTHON=python3; fi
fi

# The places of the history and the settings (the test runner sets the XDG
# variables under the private HOME); OLD_* are those of earlier versions.
SUPPORT_DIR="${XDG_DATA_HOME:-$HOME/.local/share}/tessaline"
PREFS_DIR="${XDG_CONFIG_HOME:-$HOME/.config}/tessaline"
SETTINGS_FILE="$PREFS_DIR/Tessaline.plist"
OLD_SUPPORT_DIR="$HOME/Library/Application Support/Tessaline"
OLD_PREFS_DIR="$HOME/Library/Preferences"
CLIPS_FILE="$SUPPORT_DIR/Clips.plist"
TESSALINE_LOG="$TEST_WORK/tessaline.log"
TESSALINE_PID=
DBUS_NAME=org.tessaline.Tessaline

# --- reporting ---------------------------------------------------------------

note() { echo "[$TEST_NAME] $*" >&2; }

pass() {
    echo "PASS: $TEST_NAME${1:+: $1}"
    exit 0
}

# fail <message>: reports, shows what Tessaline said, and ends the test.
fail() {
    echo "FAIL: $TEST_NAME: $*" >&2
    if [ -s "$TESSALINE_LOG" ]; then
        echo "--- tessaline output (last 40 lines) ---" >&2
        tail -n 40 "$TESSALINE_LOG" >&2
    fi
    if [ -f "$CLIPS_FILE" ]; then
        echo "--- clips: $(clips_json 2>&1)" >&2
    fi
    exit 1
}

# expect_eq <what> <expected> <actual>
expect_eq() {
    [ "$2" = "$3" ] || fail "$1: expected [$2], got [$3]"
}

# --- waiting -----------------------------------------------------------------

# wait_until <seconds> <command...>: runs the command every 50 ms until it
# succeeds (answers 0) or the time is up (answers 1). Fractions are allowed.
wait_until() {
    local limit=$1
    shift
    local end
    end=$(now_ms)
    end=$((end + $(seconds_to_ms "$limit")))
    while :; do
        if "$@"; then
            return 0
        fi
        if [ "$(now_ms)" -ge "$end" ]; then
            return 1
        fi
        sleep 0.05
    done
}

now_ms() { date +%s%3N; }

seconds_to_ms() {
    awk -v s="$1" 'BEGIN { printf "%d", s * 1000 }'
}

# --- the clip file -----------------------------------------------------------

# clips_json: a compact JSON summary of Clips.plist, one object per clip,
# oldest first: its types, the size of each data block, the text of
# NSStringPboardType, the decoded list of file and URL types, sticky.
clips_json() { "$PYTHON" "$LIB_DIR/clips.py" summary "$CLIPS_FILE"; }

# clip_count: the number of clips in the file (0 when there is no file).
clip_count() { "$PYTHON" "$LIB_DIR/clips.py" count "$CLIPS_FILE"; }

# clip_field <python expression over "clips">: e.g. 'clips[-1]["text"]'
clip_field() { "$PYTHON" "$LIB_DIR/clips.py" field "$CLIPS_FILE" "$1"; }

# clip_data <index> <type> <output file>: the raw data of one type.
clip_data() { "$PYTHON" "$LIB_DIR/clips.py" data "$CLIPS_FILE" "$1" "$2" >"$3"; }

# file_identity: changes with every atomic rewrite of the clip file (a new
# inode each time), also when the content stays the same.
file_identity() { stat -c '%i %.9Y %s' "$CLIPS_FILE" 2>/dev/null || echo none; }

has_count() { [ "$(clip_count)" = "$1" ]; }

newest_text_is() { [ "$(clip_field 'clips[-1]["text"] if clips else ""')" = "$1" ]; }

file_rewritten_since() { [ "$(file_identity)" != "$1" ]; }

# --- the other application: xclip ------------------------------------------

XCLIP_SERIAL=0

# offer <target> <file>: puts the file's bytes on the CLIPBOARD under one
# target and returns once xclip owns the selection. xclip serves requests
# until another program takes the clipboard, then ends by itself; the
# runner stops any that is left.
offer() {
    local target=$1 file=$2
    XCLIP_SERIAL=$((XCLIP_SERIAL + 1))
    local log="$TEST_WORK/xclip.$XCLIP_SERIAL.log"
    xclip -selection clipboard -quiet -verbose -t "$target" -i "$file" </dev/null \
        >/dev/null 2>"$log" &
    # xclip says so once it has set itself as the selection owner.
    wait_until 5 grep -q "Waiting for selection requests" "$log" \
        || fail "xclip did not take the clipboard: $(cat "$log")"
}

# copy_text <text>: copies the text as another program would (UTF8_STRING).
copy_text() {
    XCLIP_SERIAL=$((XCLIP_SERIAL + 1))
    local data="$TEST_WORK/copy.$XCLIP_SERIAL.txt"
    printf '%s' "$1" >"$data"
    offer UTF8_STRING "$data"
}

# copy_file <target> <file>: copies a file's content under a target.
copy_file() { offer "$1" "$2"; }

# clipboard_text: what the CLIPBOARD holds as text now (as a paste reads it).
clipboard_text() { xclip -selection clipboard -o 2>/dev/null; }

# --- Tessaline ---------------------------------------------------------------

on_bus() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$DBUS_NAME" 2>/dev/null | grep -q "boolean true"
}

tessaline_running() { [ -n "$TESSALINE_PID" ] && kill -0 "$TESSALINE_PID" 2>/dev/null; }

up() { tessaline_running && on_bus; }

# seed_empty_history: an empty clip list in place, as after an earlier run,
# so that Tessaline does not greet a first-time user with its modal alert.
seed_empty_history() {
    [ -f "$CLIPS_FILE" ] && return 0
    mkdir -p "$SUPPORT_DIR"
    chmod 700 "$SUPPORT_DIR"
    "$PYTHON" -c 'import plistlib, sys
with open(sys.argv[1], "wb") as f:
    plistlib.dump([], f, fmt=plistlib.FMT_BINARY)' "$CLIPS_FILE"
    chmod 600 "$CLIPS_FILE"
}

# The splash stays this long in the tests (5000 ms for a user); a test that
# starts with --fresh keeps the program's own 5 s.
SPLASH_DELAY_MS=${SPLASH_DELAY_MS:-1000}

# seed_splash_delay: a settings file holding only "splashDelayMs", when
# there is none yet. A file the test put in place (here or in the old
# place, to be moved) is left as it is, so such a test waits the whole 5 s.
seed_splash_delay() {
    [ -e "$SETTINGS_FILE" ] || [ -L "$SETTINGS_FILE" ] && return 0
    [ -e "$OLD_PREFS_DIR/Tessaline.plist" ] || [ -L "$OLD_PREFS_DIR/Tessaline.plist" ] && return 0
    mkdir -p "$PREFS_DIR"
    chmod 700 "$PREFS_DIR"
    "$PYTHON" -c 'import plistlib, sys
with open(sys.argv[1], "wb") as f:
    plistlib.dump({"splashDelayMs": int(sys.argv[2])}, f, fmt=plistlib.FMT_BINARY)' \
        "$SETTINGS_FILE" "$SPLASH_DELAY_MS"
    chmod 600 "$SETTINGS_FILE"
}

# start_tessaline [--fresh]: starts $BIN/tessaline in the background, logging
# to $TESSALINE_LOG, and waits until it is up (running and on the session
# bus). Without --fresh an empty history is put in place first and the
# splash shortened; with it the home folder is left as it is (a first run
# shows the welcome alert).
start_tessaline() {
    if [ "${1:-}" = --fresh ]; then
        shift
    else
        seed_empty_history
        seed_splash_delay
    fi
    [ -x "${BIN:?BIN must name the folder of the built programs}/tessaline" ] || fail "no program at $BIN/tessaline"
    echo "=== start $(date +%T.%N)" >>"$TESSALINE_LOG"
    "$BIN/tessaline" "$@" >>"$TESSALINE_LOG" 2>&1 </dev/null &
    TESSALINE_PID=$!
    wait_until 20 up || {
        tessaline_running || fail "tessaline ended at start-up"
        fail "tessaline did not appear on the session bus as $DBUS_NAME"
    }
}

# stop_tessaline: ends it as the session's end would (SIGTERM), waits.
stop_tessaline() {
    [ -n "$TESSALINE_PID" ] || return 0
    kill -TERM "$TESSALINE_PID" 2>/dev/null
    wait_until 10 not_running || {
        kill -KILL "$TESSALINE_PID" 2>/dev/null
        fail "tessaline did not end within 10 s of SIGTERM"
    }
    wait "$TESSALINE_PID" 2>/dev/null
    TESSALINE_PID=
    wait_until 5 not_on_bus || fail "$DBUS_NAME still on the bus after tessaline ended"
}

not_running() { ! kill -0 "$TESSALINE_PID" 2>/dev/null; }
not_on_bus() { ! on_bus; }

# dismiss_alert <window title>: presses Return in the alert with that title
# (the default button). There is no window manager on the test display, so
# the focus is given to the alert directly.
dismiss_alert() {
    local title=$1 window
    window=$(wait_for_window "$title") || fail "no window titled \"$title\""
    xdotool windowfocus --sync "$window" 2>/dev/null
    xdotool key --clearmodifiers Return
    wait_until 5 window_gone "$title" || {
        # Fall back on a key event sent to the window itself.
        xdotool key --window "$window" Return
        wait_until 5 window_gone "$title" || fail "the alert \"$title\" did not close"
    }
}

window_visible() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 | grep -q .; }
window_gone() { ! window_visible "$1"; }

wait_for_window() {
    local title=$1
    wait_until 15 window_visible "$title" || return 1
    xdotool search --onlyvisible --name "^$title\$" | head -n 1
}

# --- the splash, and a Tk text widget to paste into ------------------------

# The splash hides the program when its delay ends (5 s, $SPLASH_DELAY_MS ms
# in the tests); a window shown before then would be hidden with it. The splash is mapped a moment after the
# program is on the bus, so it is first waited for: looking only for its
# absence could end the wait before it has even come up.
wait_for_splash_end() {
    wait_until 5 window_visible "Tessaline Splash" || note "no splash window came up"
    wait_until 10 window_gone "Tessaline Splash" || fail "the splash window stayed"
    sleep 0.3
}

# focused_window_name: the name of the window that has the keyboard.
focused_window_name() { xdotool getwindowfocus getwindowname 2>/dev/null; }

# start_paste_target: a Tk text widget that has the keyboard, standing in
# for the application the user types in. Its text is written to
# $TEST_WORK/target.txt five times a second.
PASTE_TARGET_TITLE="Paste target"
start_paste_target() {
    cat >"$TEST_WORK/target.tcl" <<'TCL'
wm title . "Paste target"
wm geometry . 420x160+20+20
text .t -width 40 -height 6
pack .t
focus -force .t
proc dump {} {
    set f [open $::env(TARGET_OUT) w]
    puts -nonewline $f [.t get 1.0 end-1c]
    close $f
    after 200 dump
}
after 200 dump
TCL
    TARGET_OUT="$TEST_WORK/target.txt" wish "$TEST_WORK/target.tcl" >"$TEST_WORK/wish.log" 2>&1 &
    TARGET_PID=$!
    local window
    window=$(wait_for_window "$PASTE_TARGET_TITLE") || fail "the Tk paste target did not come up"
    xdotool windowfocus --sync "$window" 2>/dev/null
    wait_until 5 target_has_focus || fail "the paste target did not get the keyboard"
}

target_has_focus() { [ "$(focused_window_name)" = "$PASTE_TARGET_TITLE" ]; }
target_text() { cat "$TEST_WORK/target.txt" 2>/dev/null; }
target_text_is() { [ "$(target_text)" = "$1" ]; }

cleanup_tessaline() {
    if tessaline_running; then
        kill -TERM "$TESSALINE_PID" 2>/dev/null
        wait_until 5 not_running || kill -KILL "$TESSALINE_PID" 2>/dev/null
    fi
}
trap cleanup_tessaline EXIT
