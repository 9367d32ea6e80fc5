# The whole road of a paste: a Tk text widget has the keyboard, another
# program copies, the open hot key shows the clip window, Return pastes the
# newest clip, and the text lands in the Tk widget.
source "$DESKTOP_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/keys-lib.sh"

start_tessaline
wait_until 10 hot_keys_registered || fail "Tessaline did not grab its hot keys"
wait_for_splash_end

start_paste_target

copy_text "pasted by Tessaline"
wait_until 3 newest_text_is "pasted by Tessaline" || fail "the copy was not captured"

xdotool key --clearmodifiers super+v
wait_until 5 window_visible Tessaline || fail "the open hot key did not show the clip window"
sleep 0.3
xdotool key --clearmodifiers Return
wait_until 5 target_text_is "pasted by Tessaline" \
    || fail "the Tk widget holds [$(target_text)]"
tessaline_running || fail "Tessaline ended"
pass "paste into Tk"
