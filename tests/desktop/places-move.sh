# An earlier version's files under ~/Library move to the XDG places at the
# first start: the history shows its clips, the settings hold, the old
# files are gone, and a "[-] " line says so. tessaline-history reads the
# old place before the move and the new one after.
source "$DESKTOP_LIB"
source "$(dirname "$0")/window-lib.sh"

mkdir -p "$OLD_SUPPORT_DIR" "$OLD_PREFS_DIR"
SUPPORT_DIR_SAVED=$SUPPORT_DIR CLIPS_FILE_SAVED=$CLIPS_FILE
SUPPORT_DIR=$OLD_SUPPORT_DIR CLIPS_FILE="$OLD_SUPPORT_DIR/Clips.plist"
seed_clips "kept from before" "sticky=3:pinned before"
SUPPORT_DIR=$SUPPORT_DIR_SAVED CLIPS_FILE=$CLIPS_FILE_SAVED
"$PYTHON" - "$OLD_PREFS_DIR/Tessaline.plist" <<'PY'
import plistlib, sys
with open(sys.argv[1], "wb") as f:
    plistlib.dump({"openKey": [0x0900, 96, 0], "placeClipsOnTop": False}, f, fmt=plistlib.FMT_BINARY)
PY
old_clips=$("$PYTHON" "$LIB_DIR/clips.py" summary "$OLD_SUPPORT_DIR/Clips.plist")

"$BIN/history/tessaline-history" >"$TEST_WORK/before.txt" 2>&1 || fail "tessaline-history failed before the move"
grep -q "kept from before" "$TEST_WORK/before.txt" || fail "tessaline-history does not read the old place: $(cat "$TEST_WORK/before.txt")"

start_tessaline --fresh
window_visible "Welcome to Tessaline" && fail "a moved history was greeted as a first start"
grep -qF "[-] moved Clips.plist, Tessaline.plist from ~/Library to $SUPPORT_DIR/ and $PREFS_DIR/" "$TESSALINE_LOG" \
    || fail "no line about the move: $(cat "$TESSALINE_LOG")"
[ -e "$OLD_SUPPORT_DIR/Clips.plist" ] && fail "the old clip file is still there"
[ -e "$OLD_PREFS_DIR/Tessaline.plist" ] && fail "the old settings file is still there"
expect_eq "the moved history" "$old_clips" "$(clips_json)"
expect_eq "mode of the new history folder" 700 "$(stat -c %a "$SUPPORT_DIR")"
expect_eq "the stored open key" "[2304, 96, 0]" "$("$PYTHON" -c 'import plistlib,sys; print(plistlib.load(open(sys.argv[1],"rb"))["openKey"])' "$SETTINGS_FILE")"

"$BIN/history/tessaline-history" --raw >"$TEST_WORK/after.txt" 2>&1 || fail "tessaline-history failed after the move"
expect_eq "history after the move" "11	3	pinned before	NSStringPboardType
10	-1	kept from before	NSStringPboardType" "$(cat "$TEST_WORK/after.txt")"

copy_text "after the move"
wait_until 3 newest_text_is "after the move" || fail "no capture after the move"
stop_tessaline
[ -e "$OLD_SUPPORT_DIR/Clips.plist" ] && fail "the old place was written again"
pass "the move from ~/Library"
