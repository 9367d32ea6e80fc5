# A stock xterm binds no clipboard key; it pastes PRIMARY on Shift+Insert.
# Tessaline types Shift+Insert into it and puts the clip's text on PRIMARY
# as well, so the text reaches the program in the terminal (not ^V).
source "$DESKTOP_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/keys-lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/keys-terminal-lib.sh"

command -v xterm >/dev/null || fail "xterm is not installed"
no_resources_of_ours
start_tessaline
wait_until 10 hot_keys_registered || fail "Tessaline did not grab its hot keys"
wait_for_splash_end

out="$TEST_WORK/terminal.txt"
: >"$out"
# Non-canonical input: cat sees every byte at once, no newline needed.
xterm -title PasteTerminal -e sh -c "stty -icanon -echo; exec cat >'$out'" \
    >"$TEST_WORK/xterm.log" 2>&1 &
expect_eq "xterm's WM_CLASS" '"xterm", "XTerm"' "$(window_class PasteTerminal)"
sleep 0.5

paste_into_terminal PasteTerminal "into the terminal" "$out"
expect_eq "PRIMARY after the paste" "into the terminal" "$(xclip -selection primary -o 2>/dev/null)"
# A second clip replaces what the first left on PRIMARY.
: >"$out"
paste_into_terminal PasteTerminal "second clip" "$out"
# The user lets go of Ctrl late: the keystroke waits for it.
paste_with_ctrl_let_go_late PasteTerminal "ctrl let go late" "$out"
tessaline_running || fail "Tessaline ended"
pass "paste into a stock xterm"
