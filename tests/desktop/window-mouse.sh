# The mouse over the shown clip window: hovering over a clip's button selects
# it (Return then pastes that clip), a click on a button pastes its clip into
# the application the user was typing in, and the keyboard goes back there.
source "$DESKTOP_LIB"
source "$(dirname "$0")/window-lib.sh"

seed_clips "oldest clip" "third newest" "second newest" "newest clip"
start_tessaline
wait_for_splash_end
start_paste_target

show_clip_window() {
    # The pointer rests away from the window, so that no button is hovered
    # when it comes up.
    xdotool mousemove 2 2
    press_open_hot_key
    wait_until 10 clip_window_shown || fail "the open hot key did not show the clip window"
    wait_until 5 clip_window_has_focus || fail "the clip window did not take the keyboard (focus: $(focused_window_name))"
}

# move_to_position <p>: the pointer over the middle of the title of the
# button at position p (11 on top; the stack starts 46 below the window's
# top edge, 25 apart, 23 high), clear of the menu strip at the left end and
# of the edit and delete boxes at the right end.
move_to_position() {
    local window x y
    window=$(xdotool search --onlyvisible --name "^$CLIP_WINDOW_TITLE\$" | head -n 1)
    eval "$(xdotool getwindowgeometry --shell "$window")"
    x=$((X + 14 + 110))
    y=$((Y + 46 + (11 - $1) * 25 + 11))
    # Entering a button is noticed on a motion inside it.
    xdotool mousemove "$((x - 6))" "$y"
    sleep 0.1
    xdotool mousemove "$x" "$y"
}

# Hover: the button of the third-newest clip is selected; Return pastes it.
show_clip_window
move_to_position 9
sleep 0.3
screenshot window-hover
xdotool key Return
wait_until 5 target_text_is "third newest" \
    || fail "after hovering over the third-newest clip Return pasted [$(target_text)]"
wait_until 5 clip_window_hidden || fail "the clip window stayed after the paste"
wait_until 5 target_has_focus || fail "the keyboard did not go back to the paste target (focus: $(focused_window_name))"

# Click: a clip's button pastes it where the user typed.
# A paste moves the pasted clip to the newest place: the third-newest clip is
# now on top, and the newest clip one below.
show_clip_window
move_to_position 10
sleep 0.3
xdotool click 1
wait_until 5 target_text_is "third newestnewest clip" \
    || fail "a click on the button below the top left the target with [$(target_text)]"
wait_until 5 clip_window_hidden || fail "the clip window stayed after the click"
wait_until 5 target_has_focus || fail "the click's paste did not give the keyboard back (focus: $(focused_window_name))"

# A button without a clip: hovering leaves the selection, a click there
# pastes the clip selected before (the newest, where the last paste put it).
show_clip_window
move_to_position 2
sleep 0.3
xdotool click 1
wait_until 5 target_text_is "third newestnewest clipnewest clip" \
    || fail "a click on an empty button left the target with [$(target_text)]"
pass "hover selects, a click pastes into the focused Tk text widget"
