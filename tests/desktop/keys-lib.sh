# Helpers of the hot-key and paste tests, on top of lib.sh.

# The virtual key codes and modifier masks that the settings store.
VK_V=9
CMD_SHIFT=0x0300
CMD_SHIFT_OPTION=0x0B00
# The standard open and quit keys: Super+V and Alt+Super+V.
OPEN_MODS=0x1000
QUIT_MODS=0x1800

# key_free <vk> <mods>: nobody holds the combination now.
key_free() { "${KEYS_HELPER:?}" free "$1" "$2" >/dev/null 2>&1; }
key_held() { ! key_free "$@"; }

# hot_keys_registered: both standard keys are taken (by Tessaline).
hot_keys_registered() { key_held $VK_V $OPEN_MODS && key_held $VK_V $QUIT_MODS; }

file_holds() { [ "$(cat "$1" 2>/dev/null)" = "$2" ]; }

# focus_window <title>: gives the keyboard to a window (no window manager).
focus_window() {
    local window
    window=$(wait_for_window "$1") || fail "no window titled \"$1\""
    xdotool windowfocus --sync "$window" 2>/dev/null
}

# clip_window_shown: the clip window is on screen.
clip_window_shown() { xdotool search --onlyvisible --class tessaline 2>/dev/null | grep -q .; }
