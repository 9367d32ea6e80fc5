# Starting at login for real: the login item is turned on for a copy of the
# program in a folder whose name needs quoting, then a session starts the
# way a desktop session does, by launching every entry of the autostart
# folder through GLib's own Desktop Entry reader (gio launch), and Tessaline
# comes up from that very copy. Turned off, the entry is gone.
source "$DESKTOP_LIB"

AUTOSTART_DIR="${XDG_CONFIG_HOME:-$HOME/.config}/autostart"
# Space, quotes, a dollar sign and a backslash. (No percent sign: GLib looks
# for the program before it turns the entry's "%%" back into "%", so no
# GLib session could start a program from such a folder.)
APP_DIR="$HOME/My Apps/it's \"odd\" \$HOME \\ here"
mkdir -p "$APP_DIR"
cp "$BIN/tessaline" "$APP_DIR/tessaline"
PROGRAM="$APP_DIR/tessaline"

"$LOGIN_ITEM_HELPER" on "$PROGRAM" || fail "turning the login item on failed"
[ -f "$AUTOSTART_DIR/tessaline.desktop" ] || fail "no autostart entry was written"
expect_eq "autostart entry mode" 600 "$(stat -c %a "$AUTOSTART_DIR/tessaline.desktop")"
expect_eq "login item state" on "$("$LOGIN_ITEM_HELPER" status "$PROGRAM")"
note "$(grep '^Exec=' "$AUTOSTART_DIR/tessaline.desktop")"

# The session: each autostart entry is launched by the desktop's own reader.
cat >"$TEST_WORK/session.sh" <<'SESSION'
for entry in "$1"/*.desktop; do
    gio launch "$entry" || echo "[session] cannot launch $entry" >&2
done
SESSION
seed_empty_history
bash "$TEST_WORK/session.sh" "$AUTOSTART_DIR" >>"$TESSALINE_LOG" 2>&1 </dev/null

bus_pid() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.GetConnectionUnixProcessID "string:$DBUS_NAME" 2>/dev/null |
        awk '/uint32/ { print $2 }'
}
has_bus_pid() { [ -n "$(bus_pid)" ]; }
wait_until 20 has_bus_pid || fail "Tessaline did not come up from the autostart entry"
TESSALINE_PID=$(bus_pid)
expect_eq "program that came up" "$PROGRAM" "$(readlink "/proc/$TESSALINE_PID/exe")"
stop_tessaline

"$LOGIN_ITEM_HELPER" off "$PROGRAM" || fail "turning the login item off failed"
[ -e "$AUTOSTART_DIR/tessaline.desktop" ] && fail "the autostart entry is still there"
expect_eq "login item state" off "$("$LOGIN_ITEM_HELPER" status "$PROGRAM")"
pass "the autostart entry starts Tessaline from a folder that needs quoting"
