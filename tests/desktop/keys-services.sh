# The X11 keyboard services on their own: layout translation, the held-key
# map, synthetic keys, and a hot key that fires once on release, also with
# Caps Lock and Num Lock on and while the key repeats.
source "$DESKTOP_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/keys-lib.sh"
helper=${KEYS_HELPER:?}

expect_eq "character of key 9" 76 "$("$helper" translate 9)"
expect_eq "character of key 47" 2e "$("$helper" translate 47)"
expect_eq "character of key 18" 31 "$("$helper" translate 18)"

xdotool keydown shift
expect_eq "held with Shift down" 56 "$("$helper" held 0.1 | tr '\n' ' ' | sed 's/ $//')"
xdotool keyup shift
xdotool keydown ctrl alt
expect_eq "held with Ctrl and Alt down" "55 58" "$("$helper" held 0.1 | tr '\n' ' ' | sed 's/ $//')"
xdotool keyup ctrl alt
expect_eq "held with nothing down" "" "$("$helper" held 0.1)"

start_paste_target
"$helper" type 9
"$helper" type 11
wait_until 5 target_text_is "vb" || fail "synthetic keys typed [$(target_text)]"

log="$TEST_WORK/listen.log"
"$helper" listen $VK_V $CMD_SHIFT >"$log" 2>&1 &
wait_until 5 grep -q grabbed "$log" || fail "the listener could not grab Ctrl+Shift+V"
count() { grep -c "^$1\$" "$log"; }

xdotool keydown ctrl+shift+v
sleep 1 # auto-repeat would fire many times
expect_eq "presses while held" 1 "$(count pressed)"
expect_eq "releases while held" 0 "$(count released)"
xdotool keyup v
wait_until 2 grep -q released "$log" || fail "no release"
xdotool keyup shift ctrl
expect_eq "releases" 1 "$(count released)"

xdotool key Caps_Lock
xdotool key ctrl+shift+v
wait_until 2 [ "$(count released)" = 2 ] || fail "no release with Caps Lock on"
xdotool key Num_Lock
xdotool key ctrl+shift+v
wait_until 2 [ "$(count released)" = 3 ] || fail "no release with Caps and Num Lock on"
xdotool key Caps_Lock
xdotool key ctrl+shift+v
wait_until 2 [ "$(count released)" = 4 ] || fail "no release with Num Lock on"
xdotool key Num_Lock
# Another modifier makes another combination.
xdotool key ctrl+shift+alt+v
sleep 0.3
expect_eq "releases after Ctrl+Shift+Alt+V" 4 "$(count released)"
pass "keyboard services"
