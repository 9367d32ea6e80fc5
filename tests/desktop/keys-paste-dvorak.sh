# With a Dvorak layout the paste types Ctrl + the key that gives "v" there
# (the Qwerty full-stop key), once the layout question is answered.
source "$DESKTOP_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/keys-lib.sh"

setxkbmap us -variant dvorak || fail "setxkbmap could not load Dvorak"
[ "$("${KEYS_HELPER:?}" translate 47)" = 76 ] || fail "the full-stop key does not give v"

start_tessaline
wait_until 10 hot_keys_registered || fail "Tessaline did not grab its hot keys"
wait_for_splash_end

start_paste_target
copy_text "dvorak paste"
wait_until 3 newest_text_is "dvorak paste" || fail "the copy was not captured"

# Hot keys are physical keys: the V key of a Qwerty keyboard gives "k" here.
xdotool key --clearmodifiers super+k
wait_until 5 window_visible Tessaline || fail "the open hot key did not show the clip window"
sleep 0.3
xdotool key --clearmodifiers Return
dismiss_alert "Keyboard Layout" # the default button: "Dvorak"
wait_until 5 target_text_is "dvorak paste" || fail "the Tk widget holds [$(target_text)]"
[ "$(python3 -c 'import plistlib,sys; print(plistlib.load(open(sys.argv[1],"rb")).get("PureDvorak"))' \
    "$SETTINGS_FILE")" = True ] || fail "PureDvorak was not stored"

# Asked once: the second paste goes straight through.
copy_text "second"
wait_until 3 newest_text_is "second" || fail "the second copy was not captured"
focus_window "$PASTE_TARGET_TITLE"
xdotool key --clearmodifiers super+k
wait_until 5 window_visible Tessaline || fail "the clip window did not show again"
sleep 0.3
xdotool key --clearmodifiers Return
wait_until 5 target_text_is "dvorak pastesecond" || fail "the Tk widget holds [$(target_text)]"
window_visible "Keyboard Layout" && fail "the layout question came again"
pass "Dvorak paste"
