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
