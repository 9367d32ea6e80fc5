# Paste runs: Ctrl+Up pastes the selected clip and every newer one, Ctrl+Down
# the selected clip and every older one, each by its own keystroke. The Tk
# widget fetches each clip from us after its keystroke, so each clip must
# still be on the clipboard until it has been fetched.
source "$DESKTOP_LIB"
source "$(dirname "$0")/window-lib.sh"

seed_clips "AAA" "BBB" "CCC"
start_tessaline
wait_for_splash_end
start_paste_target

# Ctrl+Up from position 9 (the oldest of three clips; Down moves to older
# clips): AAA, BBB, CCC.
press_open_hot_key
wait_until 10 clip_window_shown || fail "the open hot key did not show the clip window"
wait_until 5 clip_window_has_focus || fail "the clip window did not take the keyboard"
xdotool key Down
xdotool key Down
# Ctrl is let go after the arrow: the command acts on the arrow's release.
xdotool keydown ctrl key Up keyup ctrl
wait_until 8 target_text_is "AAABBBCCC" || fail "Ctrl+Up from position 9 gave [$(target_text)]"
wait_until 5 clip_window_hidden || fail "the clip window stayed after the run"
wait_until 5 target_has_focus || fail "the keyboard did not go back to the paste target"

# Ctrl+Down from position 11 (the newest): CCC, BBB, AAA. The run left the
# selection where it was, on position 9.
press_open_hot_key
wait_until 10 clip_window_shown || fail "the open hot key did not show the clip window a second time"
wait_until 5 clip_window_has_focus || fail "the clip window did not take the keyboard the second time"
xdotool key Up
xdotool key Up
xdotool keydown ctrl key Down keyup ctrl
wait_until 8 target_text_is "AAABBBCCCCCCBBBAAA" || fail "Ctrl+Down from position 11 added [$(target_text)]"
sleep 0.5
target_text_is "AAABBBCCCCCCBBBAAA" || fail "more was pasted after the run: [$(target_text)]"
tessaline_running || fail "Tessaline ended"
pass "paste runs up and down"
