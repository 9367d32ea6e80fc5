# Helpers of the clip window's desktop tests, on top of lib.sh:
#
#     source "$DESKTOP_LIB"
#     source "$(dirname "$0")/window-lib.sh"

CLIP_WINDOW_TITLE=Tessaline

# seed_clips <text>...: a clip file holding these texts, oldest first. A text
# of the form "sticky=N:text" is a sticky clip with that sticky value.
seed_clips() {
    mkdir -p "$SUPPORT_DIR"
    chmod 700 "$SUPPORT_DIR"
    "$PYTHON" - "$CLIPS_FILE" "$@" <<'PY'
import datetime, plistlib, sys
records = []
for item in sys.argv[2:]:
    sticky = -1
    if item.startswith("sticky="):
        head, item = item.split(":", 1)
        sticky = int(head[len("sticky="):])
    records.append({
        "types": ["NSStringPboardType"],
        "dates": [item.encode("utf-8")],
        "preview": b"",
        "date": datetime.datetime(2026, 1, 2, 3, 4, 5),
        "sticky": sticky,
    })
with open(sys.argv[1], "wb") as f:
    plistlib.dump(records, f, fmt=plistlib.FMT_BINARY)
PY
    chmod 600 "$CLIPS_FILE"
}

clip_window_shown() { window_visible "$CLIP_WINDOW_TITLE"; }
clip_window_hidden() { ! clip_window_shown; }

post_show_notification() {
    dbus-send --session --type=signal /Tessaline org.tessaline.Tessaline.ShowTessalineNotification
}

# screenshot <name>: the whole screen into $SCREENSHOTS/<name>.png (into the
# test's work folder when SCREENSHOTS is not set). A failed capture fails
# the test.
screenshot() {
    local folder=${SCREENSHOTS:-$TEST_WORK/screenshots}
    mkdir -p "$folder"
    local file="$folder/$1.png"
    rm -f "$file"
    import -window root "$file" 2>"$TEST_WORK/import.log" \
        || fail "screenshot $1: the capture failed: $(cat "$TEST_WORK/import.log")"
    identify "$file" >/dev/null 2>&1 || fail "screenshot $1: $file is no readable picture"
    note "screenshot $file"
}


clip_window_has_focus() { [ "$(focused_window_name)" = "$CLIP_WINDOW_TITLE" ]; }

# press_open_hot_key: the standard open key, Super+V, as the user
# types it in another application.
press_open_hot_key() { xdotool key --clearmodifiers super+v; }
