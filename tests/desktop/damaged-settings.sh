# Damaged settings files: Tessaline starts, and the user's file is kept
# beside it before any default is written in its place.
source "$DESKTOP_LIB"

cases="$TEST_WORK/cases"
"$PYTHON" "$LIB_DIR/damaged_files.py" settings "$cases" >/dev/null || fail "could not make the damaged files"
PREFS_FILE="$PREFS_DIR/Tessaline.plist"

for file in "$cases"/*; do
    name=$(basename "$file")
    rm -rf "$PREFS_DIR"
    mkdir -p "$PREFS_DIR"
    cp "$file" "$PREFS_FILE"
    start_tessaline
    dbus-send --session --print-reply --reply-timeout=1000 --dest="$DBUS_NAME" /Tessaline \
        org.tessaline.Tessaline.version >/dev/null 2>&1 || fail "$name: no answer on the bus"
    kept=
    for candidate in "$PREFS_DIR"/Tessaline.plist.unreadable-*; do
        cmp -s "$candidate" "$file" && kept=$candidate
    done
    [ -n "$kept" ] || fail "$name: the settings file was not kept ($(ls -A "$PREFS_DIR"))"
    # The defaults that start-up writes are in a sound file of their own.
    "$PYTHON" -c 'import plistlib, sys; assert isinstance(plistlib.load(open(sys.argv[1], "rb")), dict)' \
        "$PREFS_FILE" || fail "$name: no sound settings file after the start"
    note "$name: kept as $(basename "$kept")"
    kill -KILL "$TESSALINE_PID" 2>/dev/null
    wait "$TESSALINE_PID" 2>/dev/null
    TESSALINE_PID=
done

rm -rf "$PREFS_DIR"
mkdir -p "$PREFS_DIR"
mkfifo "$PREFS_FILE"
start_tessaline
pipe_kept_aside() { [ -p "$(ls -d "$PREFS_DIR"/Tessaline.plist.unreadable-* 2>/dev/null | head -n 1)" ]; }
wait_until 5 pipe_kept_aside || fail "the named pipe in place of the settings was not moved aside"
pass "damaged settings files kept"
