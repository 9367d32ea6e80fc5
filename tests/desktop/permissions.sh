# The clip file is readable by the user only (0600) and its folders are
# 0700, from the very first run on; a file with looser modes is tightened
# by the next save.
source "$DESKTOP_LIB"
umask 022

start_tessaline --fresh
dismiss_alert "Welcome to Tessaline"
copy_text_and_wait() { copy_text "$1"; wait_until 3 newest_text_is "$1"; }
# On a first run the save of the first capture may find no folder yet; the
# capture makes the folder and the next save writes both clips.
first_capture_handled() {
    [ -d "$SUPPORT_DIR" ] && { [ ! -f "$CLIPS_FILE" ] || newest_text_is "first run 1"; }
}
copy_text "first run 1"
wait_until 3 first_capture_handled || fail "the first copy of the first run was not handled"
copy_text_and_wait "first run 2" || fail "no clip file after two copies on the first run"
expect_eq "texts" '["first run 1", "first run 2"]' "$(clip_field '[c["text"] for c in clips]')"

mode() { stat -c %a "$1"; }
expect_eq "mode of Clips.plist" 600 "$(mode "$CLIPS_FILE")"
expect_eq "mode of the Tessaline folder" 700 "$(mode "$SUPPORT_DIR")"
# Besides the clip file only the lock of its writer; the instance lock is
# in $XDG_RUNTIME_DIR.
leftovers=$(find "$SUPPORT_DIR" -mindepth 1 ! -name Clips.plist ! -name Clips.plist.lock)
[ -z "$leftovers" ] || fail "files besides Clips.plist: $leftovers"

chmod 644 "$CLIPS_FILE"
copy_text_and_wait "after chmod" || fail "the copy after chmod was not captured"
expect_eq "mode of Clips.plist after a save" 600 "$(mode "$CLIPS_FILE")"
# Folders left open by hand or by an older version are made private at start.
stop_tessaline
chmod 777 "$SUPPORT_DIR" "$PREFS_DIR"
start_tessaline
# The bus name is taken first (the one-instance check), the folders are
# made private a moment later, the settings folder after this one.
mode_is() { [ "$(mode "$2")" = "$1" ]; }
wait_until 5 mode_is 700 "$PREFS_DIR" || true
expect_eq "mode of the Tessaline folder after a start" 700 "$(mode "$SUPPORT_DIR")"
expect_eq "mode of the settings folder after a start" 700 "$(mode "$PREFS_DIR")"
expect_eq "mode of the lock file" 600 "$(mode "$XDG_RUNTIME_DIR/tessaline/Tessaline.lock")"
pass "private files"
