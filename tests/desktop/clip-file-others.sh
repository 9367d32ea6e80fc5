# Another program changes the clip file while Tessaline runs with pictures
# in the history (their bytes are read from the mapped file): it empties
# it, rewrites it in place, renames another file over it, appends junk to
# it. Each time Tessaline stays alive, shows its window, saves the next
# copy in a file that python's plistlib loads, and the other program's file
# is kept aside byte for byte. Then a copy kept aside at load and a backup
# made with `cp -al` stay the same through three saves.
source "$DESKTOP_LIB"
source "$(dirname "$0")/window-lib.sh"

picture="$TEST_WORK/noise.png"
"$PYTHON" - "$picture" <<'PY'
import os, struct, sys, zlib
w, h = 300, 300
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
rows = b"".join(b"\0" + os.urandom(w * 3) for _ in range(h))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) \
    + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY

pictures_are() { [ "$(clip_field 'sum(1 for c in clips if "Apple PNG pasteboard type" in c["types"])' 2>/dev/null)" = "$1" ]; }
loads_with_newest() { [ "$(clip_field 'clips[-1]["text"] if clips and "text" in clips[-1] else ""')" = "$1" ]; }
kept_changed() { find "$SUPPORT_DIR" -maxdepth 1 -name 'Clips.plist.changed-*' | head -n 1; }

# A history of two pictures and a text, loaded at start from the file.
make_history() {
    rm -rf "$SUPPORT_DIR" "$HOME/Library"
    start_tessaline
    copy_file image/png "$picture"
    wait_until 10 pictures_are 1 || fail "the first picture was not captured"
    copy_text "between the pictures"
    wait_until 10 newest_text_is "between the pictures" || fail "the text was not captured"
    "$PYTHON" -c 'import sys; d = open(sys.argv[1], "rb").read(); open(sys.argv[2], "wb").write(d[:-1] + bytes([d[-1] ^ 1]))' \
        "$picture" "$TEST_WORK/noise2.png"
    copy_file image/png "$TEST_WORK/noise2.png"
    wait_until 10 pictures_are 2 || fail "the second picture was not captured"
    stop_tessaline
    [ "$(stat -c %s "$CLIPS_FILE")" -gt 262144 ] || fail "the history is too small to be mapped"
}

for change in truncate rewrite rename append; do
    make_history
    start_tessaline
    wait_for_splash_end
    copy_text "before $change"
    wait_until 10 newest_text_is "before $change" || fail "$change: the copy before the change was not captured"
    held=$(clip_count)
    case $change in
        truncate) : >"$CLIPS_FILE" ;;
        rewrite) "$PYTHON" -c 'import plistlib, sys
data = plistlib.dumps([{"types": ["NSStringPboardType"], "dates": [b"theirs"], "preview": b""}], fmt=plistlib.FMT_BINARY)
with open(sys.argv[1], "r+b") as f:
    f.truncate(0); f.write(data)' "$CLIPS_FILE" ;;
        rename) "$PYTHON" -c 'import plistlib, sys
plistlib.dump(["another program"], open(sys.argv[1], "wb"), fmt=plistlib.FMT_BINARY)' "$TEST_WORK/other.plist"
                mv "$TEST_WORK/other.plist" "$CLIPS_FILE" ;;
        append) head -c 5000 /dev/urandom >>"$CLIPS_FILE" ;;
    esac
    theirs=$(sha256sum <"$CLIPS_FILE")
    copy_text "after $change"
    wait_until 10 loads_with_newest "after $change" \
        || fail "$change: the next copy is not in a file plistlib loads: $(clips_json 2>&1 | tail -c 300)"
    up || fail "$change: Tessaline died ($(tail -n 5 "$TESSALINE_LOG"))"
    kept=$(kept_changed)
    [ -n "$kept" ] || fail "$change: the other program's file was not kept aside"
    [ "$(sha256sum <"$kept")" = "$theirs" ] || fail "$change: the kept file is not the other program's"
    count=$(clip_count)
    case $change in
        # What was only in the file is gone: the three loaded clips. Said
        # once, with one alert.
        truncate|rewrite)
            expect_eq "$change: clips held" 2 "$count"
            grep -q "that were only in the clip file are gone" "$TESSALINE_LOG" || fail "$change: the loss was not told"
            dismiss_alert "Clips were lost" ;;
        *) expect_eq "$change: clips held" $((held + 1)) "$count"
           expect_eq "$change: pictures held" 2 "$(clip_field 'sum(1 for c in clips if "Apple PNG pasteboard type" in c["types"])')" ;;
    esac
    post_show_notification
    wait_until 10 clip_window_shown || fail "$change: the clip window does not show"
    screenshot "clip-file-others-$change"
    xdotool key Escape
    up || fail "$change: Tessaline died while showing its window"
    stop_tessaline
    note "$change: alive, $count clips saved, their file kept as $(basename "$kept")"
done

# Hard links: the copy kept at load (a record that could not be used) and a
# backup made with `cp -al` keep their bytes through three saves.
make_history
"$PYTHON" -c 'import plistlib, sys
clips = plistlib.load(open(sys.argv[1], "rb"))
clips.append({"types": ["A", "B"], "dates": [b"a"], "preview": b""})
plistlib.dump(clips, open(sys.argv[1], "wb"), fmt=plistlib.FMT_BINARY)' "$CLIPS_FILE"
start_tessaline
wait_until 10 test -n "$(find "$SUPPORT_DIR" -maxdepth 1 -name 'Clips.plist.unreadable-*' | head -n 1)" \
    || fail "the file with an unusable record was not kept aside"
aside=$(find "$SUPPORT_DIR" -maxdepth 1 -name 'Clips.plist.unreadable-*' | head -n 1)
expect_eq "links of the kept copy" 1 "$(stat -c %h "$aside")"
cp -al "$SUPPORT_DIR" "$TEST_WORK/backup"
aside_sum=$(sha256sum <"$aside")
backup_sum=$(sha256sum <"$TEST_WORK/backup/Clips.plist")
for i in 1 2 3; do
    copy_text "save $i"
    wait_until 10 loads_with_newest "save $i" || fail "save $i did not reach the file"
done
[ "$(sha256sum <"$aside")" = "$aside_sum" ] || fail "the copy kept aside changed"
[ "$(sha256sum <"$TEST_WORK/backup/Clips.plist")" = "$backup_sum" ] || fail "the cp -al backup changed"
expect_eq "backup pictures" 2 "$("$PYTHON" "$LIB_DIR/clips.py" field "$TEST_WORK/backup/Clips.plist" 'sum(1 for c in clips if "Apple PNG pasteboard type" in c["types"])')"
stop_tessaline
pass "Tessaline survives other programs' changes of its file; kept copies and backups stay as they were"
