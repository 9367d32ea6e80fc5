# The open hot key shows the clip window over the application the user types
# in; Down, Down, Return pastes the third-newest clip there; Escape hides the
# window and gives the keyboard back.
source "$DESKTOP_LIB"
source "$(dirname "$0")/window-lib.sh"

seed_clips "oldest clip" "third newest" "second newest" "newest clip"
start_tessaline
wait_for_splash_end
start_paste_target

press_open_hot_key
wait_until 10 clip_window_shown || fail "the open hot key did not show the clip window"
wait_until 5 clip_window_has_focus || fail "the clip window did not take the keyboard (focus: $(focused_window_name))"

xdotool key Down
xdotool key Down
xdotool key Return
wait_until 5 target_text_is "third newest" || fail "the paste target holds [$(target_text)], not the third-newest clip"
wait_until 5 clip_window_hidden || fail "the clip window stayed after the paste"
wait_until 5 target_has_focus || fail "the keyboard did not go back to the paste target (focus: $(focused_window_name))"

# Escape: hidden, and the keyboard is back where it was.
press_open_hot_key
wait_until 10 clip_window_shown || fail "the open hot key did not show the clip window a second time"
wait_until 5 clip_window_has_focus || fail "the clip window did not take the keyboard the second time"
xdotool key Escape
wait_until 5 clip_window_hidden || fail "Escape did not hide the clip window"
wait_until 5 target_has_focus || fail "Escape did not give the keyboard back (focus: $(focused_window_name))"
target_text_is "third newest" || fail "Escape changed the paste target's text to [$(target_text)]"
pass "hot key, arrows and Return paste; Escape gives the keyboard back"
