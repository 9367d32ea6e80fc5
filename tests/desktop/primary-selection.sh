# The PRIMARY selection reaches the history only when the user asks for it
# in the preferences, once it has settled, never with the password
# manager's hint; and a selection made in a stock xterm with the mouse is
# recorded.
source "$DESKTOP_LIB"
[ -x "${OFFER:-}" ] || fail "no offering program (OFFER=${OFFER:-})"
command -v xterm >/dev/null || fail "xterm is not installed (scripts/install-deps --test)"
PANEL_TITLE="Tessaline Preferences"

# select_text <text>: another program selects the text (xclip owns PRIMARY).
select_text() {
    XCLIP_SERIAL=$((XCLIP_SERIAL + 1))
    local data="$TEST_WORK/select.$XCLIP_SERIAL.txt" log="$TEST_WORK/xclip.$XCLIP_SERIAL.log"
    printf '%s' "$1" >"$data"
    xclip -selection primary -quiet -verbose -t UTF8_STRING -i "$data" </dev/null >/dev/null 2>"$log" &
    wait_until 5 grep -q "Waiting for selection requests" "$log" \
        || fail "xclip did not take PRIMARY: $(cat "$log")"
}

texts() { clip_field '[c["text"] for c in clips]'; }
setting_is_on() {
    "$PYTHON" -c 'import plistlib, sys
sys.exit(0 if plistlib.load(open(sys.argv[1], "rb")).get("recordPrimarySelection") is True else 1)' \
        "$SETTINGS_FILE"
}

# Off at first: a selection stays out.
start_tessaline
wait_for_splash_end
select_text "selected while off"
sleep 1.2
copy_text "copied while off"
wait_until 3 newest_text_is "copied while off" || fail "the copy was not captured"
expect_eq "clips while off" '["copied while off"]' "$(texts)"

# The user turns it on in the preferences (the box's key is Alt+R).
dbus-send --session --print-reply --dest=$DBUS_NAME /Tessaline org.tessaline.Tessaline.showPreferences \
    >/dev/null || fail "the showPreferences call failed"
panel=$(wait_for_window "$PANEL_TITLE") || fail "no preferences panel"
xdotool windowfocus --sync "$panel"
sleep 0.3
xdotool key --clearmodifiers alt+r
sleep 0.2
xdotool key --clearmodifiers Return
wait_until 5 window_gone "$PANEL_TITLE" || fail "OK did not close the panel"
wait_until 3 setting_is_on || fail "the setting was not stored on"

# A selection is recorded once it has settled: while the first mouse button
# is down (a drag still under way) it is not.
xdotool mousedown 1
select_text "selected while the button is down"
sleep 1.2
held=$(texts)
xdotool mouseup 1
expect_eq "clips while the button is down" '["copied while off"]' "$held"
wait_until 3 newest_text_is "selected while the button is down" || fail "the settled selection was not recorded"

# The password manager's hint keeps a selection out.
printf 'hunter2' >"$TEST_WORK/password.txt"
printf 'secret' >"$TEST_WORK/hint"
"$OFFER" --offer --primary "text/plain=$TEST_WORK/password.txt" "x-kde-passwordManagerHint=$TEST_WORK/hint" \
    >"$TEST_WORK/offer.log" 2>&1 </dev/null &
wait_until 10 grep -q offering "$TEST_WORK/offer.log" || fail "the offering program did not start"
sleep 1.5
select_text "after the password"
wait_until 3 newest_text_is "after the password" || fail "the selection after the password was not recorded"
grep -q hunter2 "$CLIPS_FILE" && fail "the password reached the clip file"

# A stock xterm: the user drags the mouse over a line of its text and on
# past its end, which takes the line's end too.
xterm -geometry 60x4+0+0 -title "Terminal" -e sh -c "printf 'terminal words here'; exec sleep 120" \
    >"$TEST_WORK/xterm.log" 2>&1 &
term=$(wait_for_window Terminal) || fail "xterm did not come up"
sleep 0.5
xdotool mousemove --window "$term" 2 8 mousedown 1
for x in 40 90 140 200 300; do
    xdotool mousemove --window "$term" $x 8
    sleep 0.1
done
xdotool mouseup 1
wait_until 5 newest_text_is "terminal words here" || fail "the selection made in xterm was not recorded"
expect_eq "clips" '["copied while off", "selected while the button is down", "after the password", "terminal words here\n"]' \
    "$(texts)"
pass "PRIMARY reaches the history when asked for, settled, without passwords, from xterm too"
