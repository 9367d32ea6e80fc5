# A terminal pastes on Ctrl+Shift+V: with xterm (configured so) in front, the
# paste holds Shift as well, and although Ctrl+Shift+V is also our open hot
# key, the keystroke reaches the terminal.
source "$DESKTOP_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/keys-lib.sh"

command -v xterm >/dev/null || fail "xterm is not installed"
start_tessaline
wait_until 10 hot_keys_registered || fail "Tessaline did not grab its hot keys"
wait_for_splash_end

out="$TEST_WORK/terminal.txt"
: >"$out"
# Non-canonical input: cat sees every byte at once, no newline needed.
xterm -title PasteTerminal \
    -xrm 'XTerm*VT100.translations: #override Ctrl Shift <Key>V: insert-selection(CLIPBOARD)' \
    -e sh -c "stty -icanon -echo; exec cat >'$out'" >"$TEST_WORK/xterm.log" 2>&1 &
focus_window PasteTerminal
sleep 0.5

copy_text "into the terminal"
wait_until 3 newest_text_is "into the terminal" || fail "the copy was not captured"
xdotool key --clearmodifiers ctrl+shift+v
wait_until 5 window_visible Tessaline || fail "the open hot key did not show the clip window"
sleep 0.3
xdotool key --clearmodifiers Return
wait_until 5 file_holds "$out" "into the terminal" || fail "the terminal got [$(cat "$out")]"
wait_until 5 hot_keys_registered || fail "the hot keys were not taken back after the paste"
tessaline_running || fail "Tessaline ended"
pass "paste into xterm"
