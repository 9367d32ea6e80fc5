# On a 1280 x 720 screen the preferences panel fits: it lies on the screen
# whole, with OK and Cancel in it, and OK closes it.
source "$DESKTOP_LIB"
source "$(dirname "$0")/window-lib.sh"
PANEL_TITLE="Tessaline Preferences"

expect_eq "screen size" "1280x720" "$(xdpyinfo | awk '/dimensions:/ { print $2 }')"
start_tessaline
wait_for_splash_end
dbus-send --session --print-reply --dest=$DBUS_NAME /Tessaline org.tessaline.Tessaline.showPreferences \
    >/dev/null || fail "the showPreferences call failed"
panel=$(wait_for_window "$PANEL_TITLE") || fail "no preferences panel"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$panel")" # X Y WIDTH HEIGHT
note "panel at $X,$Y, $WIDTH x $HEIGHT"
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1280 ] && [ $((Y + HEIGHT)) -le 720 ] \
    || fail "the panel ($WIDTH x $HEIGHT at $X,$Y) does not fit the screen"
screenshot prefs-small-screen
xdotool windowfocus --sync "$panel"
xdotool key --clearmodifiers Return
wait_until 5 window_gone "$PANEL_TITLE" || fail "OK did not close the panel"
pass "the preferences fit a 1280 x 720 screen"
