# Helpers of the terminal paste tests, on top of lib.sh and keys-lib.sh.

# no_resources_of_ours: the terminal starts as it comes: no resource
# database on the display, no resource files in the test's HOME.
no_resources_of_ours() {
    unset XENVIRONMENT XAPPLRESDIR XUSERFILESEARCHPATH
    : >"$HOME/.Xresources"
    rm -f "$HOME/.Xdefaults" "$HOME/.Xdefaults-$(hostname)"
    if xprop -root RESOURCE_MANAGER 2>/dev/null | grep -q '='; then
        fail "the test display has a resource database"
    fi
}

# window_class <title>: the WM_CLASS of the window with that title.
window_class() {
    local window
    window=$(wait_for_window "$1") || return 1
    xprop -id "$window" WM_CLASS 2>/dev/null | sed 's/^WM_CLASS(STRING) = //'
}

# paste_into_terminal <title> <text> <file>: copies the text, shows the clip
# window with the open hot key, pastes the newest clip with Return, and
# waits until the terminal's cat has written the text to the file.
paste_into_terminal() {
    local title=$1 text=$2 out=$3
    copy_text "$text"
    wait_until 3 newest_text_is "$text" || fail "the copy was not captured"
    focus_window "$title"
    xdotool key --clearmodifiers super+v
    wait_until 5 window_visible Tessaline || fail "the open hot key did not show the clip window"
    sleep 0.3
    xdotool key --clearmodifiers Return
    wait_until 5 file_holds "$out" "$text" || fail "the terminal got [$(od -c "$out" | head -n 3)]"
    wait_until 5 hot_keys_registered || fail "the hot keys were not taken back after the paste"
}

# tail_holds <file> <offset> <text>: the file holds the text after the
# first <offset> bytes.
tail_holds() { [ "$(tail -c +$(($2 + 1)) "$1" 2>/dev/null)" = "$3" ]; }

# paste_with_ctrl_let_go_late <title> <text> <file>: as paste_into_terminal,
# but the clip is pasted as plain text with Ctrl+Return and the user lets go
# of Ctrl 0.4 s after the Return: the terminal must get the text alone, not
# the escape sequence of a key typed with the user's Ctrl still down.
paste_with_ctrl_let_go_late() {
    local title=$1 text=$2 out=$3
    copy_text "$text"
    wait_until 3 newest_text_is "$text" || fail "the copy was not captured"
    focus_window "$title"
    xdotool key --clearmodifiers super+v
    wait_until 5 window_visible Tessaline || fail "the open hot key did not show the clip window"
    sleep 0.3
    local before
    before=$(stat -c %s "$out")
    xdotool keydown Control_L
    sleep 0.05
    xdotool key Return
    sleep 0.4
    xdotool keyup Control_L
    wait_until 5 tail_holds "$out" "$before" "$text" \
        || fail "with Ctrl let go late the terminal got [$(tail -c +$((before + 1)) "$out" | od -c | head -n 3)]"
    wait_until 5 hot_keys_registered || fail "the hot keys were not taken back after the paste"
}
