# Damaged clip files and odd things in place of Clips.plist: at every start
# Tessaline answers on the session bus at once, and what the user had is
# still there under the support folder, byte for byte (or, for a file that
# still loads whole, every record of it is in the new clip file).
source "$DESKTOP_LIB"

cases="$TEST_WORK/cases"
"$PYTHON" "$LIB_DIR/damaged_files.py" clips "$cases" >/dev/null || fail "could not make the damaged files"

# answers_version: the running Tessaline answers the version call within a
# second.
answers_version() {
    dbus-send --session --print-reply --reply-timeout=1000 --dest="$DBUS_NAME" /Tessaline \
        org.tessaline.Tessaline.version >/dev/null 2>&1
}

# start_damaged <case>: starts on whatever the case put in place (no history
# is seeded), checks the bus answers, and stops it again.
start_damaged() {
    local name=$1 start_ms
    start_ms=$(now_ms)
    start_tessaline --fresh
    local up_ms=$(( $(now_ms) - start_ms ))
    # The name is taken before the clip file is read: a start stuck on the
    # file is on the bus but never answers.
    local tries=0
    until answers_version; do
        tries=$((tries + 1))
        [ $tries -lt 3 ] || fail "$name: no answer to version within a second ($tries tries)"
    done
    note "$name: on the bus after ${up_ms} ms, answered in $(( $(now_ms) - start_ms )) ms"
    kill -KILL "$TESSALINE_PID" 2>/dev/null
    wait "$TESSALINE_PID" 2>/dev/null
    TESSALINE_PID=
}

fresh_home() {
    rm -rf "$SUPPORT_DIR"
    mkdir -p "$SUPPORT_DIR"
}

# Damaged files, each one kept or loaded whole.
for file in "$cases"/*; do
    name=$(basename "$file")
    fresh_home
    cp "$file" "$CLIPS_FILE"
    start_damaged "$name"
    result=$("$PYTHON" "$LIB_DIR/damaged_files.py" kept "$file" "$SUPPORT_DIR" "$CLIPS_FILE" 2>&1) \
        || fail "$name: $result"
    note "$name: $result"
done

# A large zero-filled file (sparse: no disk space used) is refused at once.
fresh_home
truncate -s 1G "$CLIPS_FILE"
start_damaged "1 GB of zeros"
kept=$(find "$SUPPORT_DIR" -maxdepth 1 -name 'Clips.plist.unreadable-*' -size 1G | head -n 1)
[ -n "$kept" ] || fail "1 GB of zeros: not kept aside"

# Things that are no file, each moved aside as it is.
odd_kept() { # <find test...>
    [ -n "$(find "$SUPPORT_DIR" -maxdepth 1 -name 'Clips.plist.unreadable-*' "$@" | head -n 1)" ]
}
fresh_home
mkdir "$CLIPS_FILE" && echo "mine" >"$CLIPS_FILE/inside"
start_damaged "a folder"
odd_kept -type d || fail "the folder in place of the clip file is gone"
[ "$(cat "$SUPPORT_DIR"/Clips.plist.unreadable-*/inside)" = mine ] || fail "the folder lost its content"

fresh_home
mkfifo "$CLIPS_FILE"
start_damaged "a named pipe"
odd_kept -type p || fail "the named pipe was not moved aside"

fresh_home
ln -s /dev/zero "$CLIPS_FILE"
start_damaged "a link to /dev/zero"
odd_kept -type l -lname /dev/zero || fail "the link was not moved aside as a link"
[ -c /dev/zero ] || fail "/dev/zero was replaced"

fresh_home
cp "$cases/sound" "$CLIPS_FILE"
chmod 000 "$CLIPS_FILE"
if head -c 1 "$CLIPS_FILE" >/dev/null 2>&1; then
    note "no read permission: skipped, this user (root) reads a file of mode 000 anyway"
else
    start_damaged "no read permission"
    "$PYTHON" "$LIB_DIR/damaged_files.py" kept "$cases/sound" "$SUPPORT_DIR" "$CLIPS_FILE" >/dev/null \
        || odd_kept -perm 000 || fail "the unreadable file is gone"
fi
pass "damaged clip files kept"
