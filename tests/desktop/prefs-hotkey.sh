# The preferences panel on a real X server: opened over D-Bus (the path the
# status menu's item takes), a new open key recorded by pressing it, OK; the
# new key then shows the clip window and the old one no longer does.
# Screenshots of the panel and of the key-recording panel.
source "$DESKTOP_LIB"
source "$(dirname "$0")/window-lib.sh"
source "$(dirname "$0")/keys-lib.sh"

PANEL_TITLE="Tessaline Preferences"
RECORDER_TITLE="New Hot Key"
VK_B=11
CMD_OPTION=0x0900

open_key_stored() {
    "$PYTHON" - "$SETTINGS_FILE" <<'PY'
import plistlib, sys
with open(sys.argv[1], "rb") as f:
    print(plistlib.load(f).get("openKey"))
PY
}

seed_clips "one" "two"
start_tessaline
wait_for_splash_end
wait_until 10 hot_keys_registered || fail "the standard hot keys were not registered"

show_preferences() {
    dbus-send --session --print-reply --dest=$DBUS_NAME /Tessaline org.tessaline.Tessaline.showPreferences \
        >/dev/null || fail "the showPreferences call failed"
    focus_window "$PANEL_TITLE"
}

# A key recorded, then Cancel: nothing stored, the old key still at work
# (the hot keys let go while recording are taken again).
show_preferences
before=$(open_key_stored)
xdotool key --clearmodifiers alt+o
focus_window "$RECORDER_TITLE"
xdotool key --clearmodifiers ctrl+alt+b
wait_until 5 window_gone "$RECORDER_TITLE" || fail "the key-recording panel stayed after a key"
focus_window "$PANEL_TITLE"
xdotool key --clearmodifiers Escape
wait_until 5 window_gone "$PANEL_TITLE" || fail "Escape did not close the panel"
expect_eq "the open key after Cancel" "$before" "$(open_key_stored)"
wait_until 5 hot_keys_registered || fail "the hot keys were not taken again after recording"
wait_until 5 key_free $VK_B $CMD_OPTION || fail "a cancelled key was registered"

show_preferences
sleep 0.5
screenshot prefs-panel

# The button "Change Open Key..." by its mnemonic.
xdotool key --clearmodifiers alt+o
focus_window "$RECORDER_TITLE"
sleep 0.3
screenshot prefs-key-recording
xdotool key --clearmodifiers ctrl+alt+b
wait_until 5 window_gone "$RECORDER_TITLE" || fail "the key-recording panel stayed after a key"

focus_window "$PANEL_TITLE"
xdotool key --clearmodifiers Return
wait_until 5 window_gone "$PANEL_TITLE" || fail "OK did not close the panel"
expect_eq "the stored open key" "[2304, 11, 98]" "$(open_key_stored)"

# Opened again: the new key in the panel, and the recorder empty before a key.
show_preferences
sleep 0.5
screenshot prefs-panel-new-key
xdotool key --clearmodifiers alt+o
focus_window "$RECORDER_TITLE"
sleep 0.3
screenshot prefs-key-recording-again
xdotool key --clearmodifiers ctrl+alt+b
wait_until 5 window_gone "$RECORDER_TITLE" || fail "the key-recording panel stayed after a key"
focus_window "$PANEL_TITLE"
xdotool key --clearmodifiers Escape
wait_until 5 window_gone "$PANEL_TITLE" || fail "Escape did not close the panel"

wait_until 5 key_held $VK_B $CMD_OPTION || fail "the new open key is not registered"
wait_until 5 key_free $VK_V $OPEN_MODS || fail "the old open key is still registered"

press_open_hot_key
sleep 1
clip_window_hidden || fail "the old open key still shows the clip window"
xdotool key --clearmodifiers ctrl+alt+b
wait_until 10 clip_window_shown || fail "the new open key did not show the clip window"
pass "a recorded open key works after OK, the old one no longer"
