# The quit hot key (Alt+Super+V) typed in
# another program ends Tessaline, and no grab stays behind.
source "$DESKTOP_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/keys-lib.sh"

key_free $VK_V $OPEN_MODS || fail "Super+V is taken before Tessaline starts"
start_tessaline
wait_until 10 hot_keys_registered || fail "Tessaline did not grab its two hot keys"

# The settings written at every start.
setting() {
    python3 -c 'import plistlib, sys; print(plistlib.load(open(sys.argv[1], "rb")).get(sys.argv[2]))' \
        "$SETTINGS_FILE" "$1"
}
expect_eq "placeClipsOnTop after the first start" True "$(setting placeClipsOnTop)"
expect_eq "updateCheck after the first start" False "$(setting updateCheck)"
expect_eq "openKey after the first start" "[4096, 9, 118]" "$(setting openKey)"
expect_eq "quitKey after the first start" None "$(setting quitKey)"

xdotool key --clearmodifiers super+alt+v
wait_until 10 not_running || fail "Tessaline still runs after the quit hot key"
wait "$TESSALINE_PID" 2>/dev/null
TESSALINE_PID=
wait_until 5 key_free $VK_V $OPEN_MODS || fail "Super+V is still grabbed"
key_free $VK_V $QUIT_MODS || fail "Alt+Super+V is still grabbed"
pass "quit hot key"
