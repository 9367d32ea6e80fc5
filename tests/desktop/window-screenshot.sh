# The shown clip window with several clips, one of them sticky with a digit,
# the numbers shown by holding Super: a picture to look at.
source "$DESKTOP_LIB"
source "$(dirname "$0")/window-lib.sh"

seed_clips "sticky=3:Meeting notes for Thursday" "https://example.org/docs/tessaline" \
    "sticky=10:ssh deploy@build-07" "git commit -m \"Fix the layout\"" \
    "The quick brown fox jumps over the lazy dog" "42" "Lorem ipsum dolor sit amet, consectetur"
start_tessaline
wait_for_splash_end

post_show_notification
wait_until 10 clip_window_shown || fail "the clip window did not come up"
sleep 0.5
screenshot window-shown

xdotool keydown super
sleep 0.5
screenshot window-numbers
xdotool keyup super
sleep 0.3
pass "screenshots taken"
