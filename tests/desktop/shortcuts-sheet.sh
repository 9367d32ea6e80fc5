# The "Keyboard Shortcuts" sheet opens from the clip window's right-click
# menu and from the status item's menu, under openbox with a tray host
# (trayer, a standalone system tray) holding the status item, as on a
# lightweight desktop. Screenshots of both under $SCREENSHOTS.
source "$DESKTOP_LIB"
source "$(dirname "$0")/window-lib.sh"
command -v trayer >/dev/null || fail "trayer is not installed (scripts/install-deps --test)"
SHEET_TITLE="Keyboard Shortcuts"

# close_sheet: the sheet has the keyboard, and Escape closes it.
sheet_has_focus() { [ "$(focused_window_name)" = "$SHEET_TITLE" ]; }
close_sheet() {
    wait_until 5 sheet_has_focus || fail "the sheet does not have the keyboard ($(focused_window_name) has)"
    xdotool key --clearmodifiers Escape
    wait_until 5 window_gone "$SHEET_TITLE" || fail "Escape did not close the sheet"
}

# The tray host is there before Tessaline, as at a desktop's start.
trayer --edge bottom --align right --widthtype request --height 32 --SetDockType true \
    >"$TEST_WORK/trayer.log" 2>&1 &
tray_up() { xdotool search --onlyvisible --class trayer >/dev/null 2>&1; }
wait_until 10 tray_up || fail "trayer did not come up"
seed_clips "a clip" "the newest clip"
start_tessaline
wait_for_splash_end

# 1. The clip window's menu: a right click on its bare background (the
# strip between the clip titles and the preview pane).
post_show_notification
wait_until 10 clip_window_shown || fail "the clip window did not come up"
window=$(xdotool search --onlyvisible --name "^$CLIP_WINDOW_TITLE\$" | head -n 1)
sleep 0.5
xdotool mousemove --window "$window" 278 150 click 3
sleep 0.5
xdotool key --clearmodifiers Down Down Return
wait_for_window "$SHEET_TITLE" >/dev/null || fail "the window's menu did not open the sheet"
sleep 0.5
screenshot shortcuts-from-window-menu
close_sheet

# 2. The status item's menu: a right click on the icon in the tray.
tray=$(xdotool search --onlyvisible --class trayer | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$tray")" # X Y WIDTH HEIGHT
note "tray at $X,$Y, $WIDTH x $HEIGHT"
[ "$WIDTH" -ge 16 ] || fail "the tray holds no icon ($WIDTH x $HEIGHT)"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
sleep 0.5
screenshot shortcuts-status-menu
xdotool key --clearmodifiers Down Return
wait_for_window "$SHEET_TITLE" >/dev/null || fail "the status menu did not open the sheet"
sleep 0.5
screenshot shortcuts-from-status-menu
close_sheet
pass "the sheet opens from the window's menu and from the status menu"
