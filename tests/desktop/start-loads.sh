# What start-up leaves out until it is first needed, and that it comes when
# it is: no image plug-in at start (the program's own pictures are PNG, read
# as such), no networking library and no update module while the update
# checks are off, no PDF module and no search plug-in. A copied JPEG brings
# the picture plug-ins; a start with the update checks on brings the update
# module and Qt's networking with it.
source "$DESKTOP_LIB"
source "$(dirname "$0")/window-lib.sh"

loaded() { grep -q -- "$1" "/proc/$TESSALINE_PID/maps"; }

seed_clips "one" "two" "three"
start_tessaline
wait_for_splash_end
for later in /imageformats/ libQt6Network UpdateCheck.bundle PdfPages.bundle Quarry3.bundle Quarry4.bundle; do
    loaded "$later" && fail "start-up loaded $later"
done

# A picture of a type that needs a plug-in is still captured and titled.
convert -size 40x30 xc:red "$TEST_WORK/red.jpg" || fail "no JPEG made"
copy_file image/jpeg "$TEST_WORK/red.jpg"
wait_until 10 has_count 4 || fail "the JPEG was not captured ($(clip_count) clips)"
loaded /imageformats/libqjpeg.so || fail "the JPEG's plug-in was not loaded"
stop_tessaline

# The update checks on (the default server is none: nothing is asked).
"$PYTHON" -c 'import plistlib, sys
with open(sys.argv[1], "rb") as f:
    settings = plistlib.load(f)
settings["updateCheck"] = True
with open(sys.argv[1], "wb") as f:
    plistlib.dump(settings, f, fmt=plistlib.FMT_BINARY)' "$SETTINGS_FILE"
start_tessaline
wait_until 5 loaded UpdateCheck.bundle || fail "the update checks are on and their module was not loaded"
loaded libQt6Network || fail "the update module came without Qt's networking"
grep -q "update check module" "$TESSALINE_LOG" && fail "the update module was refused: $(cat "$TESSALINE_LOG")"
pass "image plug-ins, networking and modules load when first needed"
