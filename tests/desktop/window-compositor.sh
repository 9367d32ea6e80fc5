# The clip window without a compositing manager is opaque and rounded by a
# mask: its corners show what lies below, its inside the background colour
# blended over dark grey. When a compositor starts (a stand-in that owns
# _NET_WM_CM_S0) it becomes translucent again; when it stops, opaque again.
source "$DESKTOP_LIB"
source "$(dirname "$0")/window-lib.sh"

[ -x "${COMPOSITOR_STANDIN:-}" ] || fail "no compositor stand-in at ${COMPOSITOR_STANDIN:-}"

# A bright backdrop over the whole screen, so that corners cut away by the
# mask show in a colour of their own.
cat >"$TEST_WORK/backdrop.tcl" <<'TCL'
wm title . "Backdrop"
wm geometry . 1280x1024+0+0
. configure -background "#22cc44"
TCL
wish "$TEST_WORK/backdrop.tcl" >"$TEST_WORK/backdrop.log" 2>&1 &
backdrop=$(wait_for_window Backdrop) || fail "the backdrop did not come up"
# As on a desktop, the application in front has the keyboard when the clip
# window is asked for. Without that the X focus stays PointerRoot, and the
# window's activation then depends on where the pointer happens to be.
xdotool windowfocus --sync "$backdrop"

seed_clips "one" "two" "three"
start_tessaline
wait_for_splash_end
post_show_notification
wait_until 10 clip_window_shown || fail "the clip window did not come up"

window=$(xdotool search --onlyvisible --name "^$CLIP_WINDOW_TITLE\$" | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y
note "clip window at $X,$Y"

# pixel <x> <y>: the screen's colour there as "r,g,b" (0-255).
pixel() {
    import -window root "$TEST_WORK/screen.png" 2>/dev/null || fail "screen capture failed"
    convert "$TEST_WORK/screen.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:
}
corner() { pixel "$X" "$Y"; }
inside() { pixel $((X + 7)) $((Y + 200)); }

is_backdrop() { [ "$(corner)" = "34,204,68" ]; }
is_black() { [ "$(corner)" = "0,0,0" ]; }
# Black at alpha 0.3 over 0x40 grey: 0x2d, give or take one.
inside_is_blended_grey() {
    local rgb
    rgb=$(inside)
    case "$rgb" in 44,44,44|45,45,45|46,46,46) return 0 ;; *) return 1 ;; esac
}

wait_until 5 is_backdrop || fail "without a compositor the corner shows $(corner), not the backdrop"
wait_until 5 inside_is_blended_grey || fail "without a compositor the inside is $(inside), not the blended grey"
screenshot window-no-compositor

"$COMPOSITOR_STANDIN" >"$TEST_WORK/standin.log" 2>&1 &
standin=$!
wait_until 5 grep -q owning "$TEST_WORK/standin.log" || fail "the stand-in did not take _NET_WM_CM_S0"
# The stand-in composites nothing, so the translucent window's raw pixels
# show: black, corners included, once the mask is gone.
wait_until 5 is_black || fail "with a compositor the corner still shows $(corner)"
screenshot window-compositor-standin

kill "$standin"
wait "$standin" 2>/dev/null
wait_until 5 is_backdrop || fail "after the compositor stopped the corner shows $(corner)"
wait_until 5 inside_is_blended_grey || fail "after the compositor stopped the inside is $(inside)"
pass "opaque and masked without a compositor, translucent with one, switched both ways"
