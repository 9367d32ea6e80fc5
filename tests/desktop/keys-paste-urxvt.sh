# A stock rxvt-unicode pastes PRIMARY on Shift+Insert (and the clipboard only
# on Ctrl+Alt+V): Tessaline types Shift+Insert with the clip's text on PRIMARY.
source "$DESKTOP_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/keys-lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/keys-terminal-lib.sh"

command -v urxvt >/dev/null || fail "urxvt (rxvt-unicode) is not installed"
no_resources_of_ours
start_tessaline
wait_until 10 hot_keys_registered || fail "Tessaline did not grab its hot keys"
wait_for_splash_end

out="$TEST_WORK/terminal.txt"
: >"$out"
urxvt -title PasteTerminal -e sh -c "stty -icanon -echo; exec cat >'$out'" \
    >"$TEST_WORK/urxvt.log" 2>&1 &
expect_eq "urxvt's WM_CLASS" '"urxvt", "URxvt"' "$(window_class PasteTerminal)"
sleep 0.5

paste_into_terminal PasteTerminal "into rxvt" "$out"
# The user lets go of Ctrl late: the keystroke waits for it.
paste_with_ctrl_let_go_late PasteTerminal "ctrl let go late" "$out"
tessaline_running || fail "Tessaline ended"
pass "paste into a stock urxvt"
