# Every text of the clip window at the default settings reads at a contrast
# of at least 4.5:1 against what is actually drawn behind it: with a
# compositing manager (xcompmgr blends the translucent window over what lies
# below) and without one, over a white and over a black window behind. The
# contrast is measured in screenshots of the screen.
source "$DESKTOP_LIB"
source "$(dirname "$0")/window-lib.sh"

command -v xcompmgr >/dev/null || fail "xcompmgr is not installed (scripts/install-deps --test)"

# The text areas, relative to the clip window (its layout): the newest clip's
# title and an older one's, the preview pane's content, its info line, the
# search field with its placeholder, and the rename panel's label (relative
# to that panel).
AREAS=(title-selected=40,49,220,17 title=40,74,220,17 pane=296,56,174,150 info=292,342,186,28
       search=56,16,300,18)

backdrop() {
    cat >"$TEST_WORK/backdrop.tcl" <<TCL
wm title . "Backdrop"
wm geometry . 1280x1024+0+0
. configure -background "$1"
TCL
    wish "$TEST_WORK/backdrop.tcl" >"$TEST_WORK/backdrop.log" 2>&1 &
    BACKDROP_PID=$!
    local window
    window=$(wait_for_window Backdrop) || fail "the backdrop did not come up"
    xdotool windowfocus --sync "$window"
}

seed_clips "An older clip with a long title" "The newest clip: white text reads here"
failures=()
for compositor in without with; do
    for colour in white black; do
        backdrop "$colour"
        if [ $compositor = with ]; then
            xcompmgr -n >"$TEST_WORK/xcompmgr.log" 2>&1 &
            XCOMPMGR_PID=$!
            sleep 0.5
        fi
        start_tessaline
        wait_for_splash_end
        post_show_notification
        wait_until 10 clip_window_shown || fail "the clip window did not come up"
        sleep 1.5 # the preview's render
        window=$(xdotool search --onlyvisible --name "^$CLIP_WINDOW_TITLE\$" | head -n 1)
        eval "$(xdotool getwindowgeometry --shell "$window")"
        shot="contrast-$compositor-compositor-over-$colour"
        screenshot "$shot"
        png="${SCREENSHOTS:-$TEST_WORK/screenshots}/$shot.png"
        while read -r area value background count; do
            note "$shot: $area $value (behind: $background, $count text pixels)"
            if [ "$value" = none ]; then
                failures+=("$shot: no text found in $area")
            elif ! awk -v v="$value" 'BEGIN { exit !(v >= 4.5) }'; then
                failures+=("$shot: $area at $value:1")
            fi
        done < <("$PYTHON" "$LIB_DIR/contrast.py" "$png" "$X" "$Y" "${AREAS[@]}")

        # The rename panel (Ctrl+R renames the selected clip).
        xdotool key --clearmodifiers ctrl+r
        if panel=$(wait_for_window Rename); then
            sleep 0.5
            eval "$(xdotool getwindowgeometry --shell "$panel")"
            screenshot "$shot-rename"
            png="${SCREENSHOTS:-$TEST_WORK/screenshots}/$shot-rename.png"
            read -r area value background count < <("$PYTHON" "$LIB_DIR/contrast.py" "$png" "$X" "$Y" label=18,12,150,20)
            note "$shot: rename $value (behind: $background)"
            awk -v v="$value" 'BEGIN { exit !(v >= 4.5) }' || failures+=("$shot: the rename label at $value:1")
            xdotool key --clearmodifiers Escape
        else
            failures+=("$shot: no rename panel")
        fi
        stop_tessaline
        [ $compositor = with ] && { kill "$XCOMPMGR_PID"; wait "$XCOMPMGR_PID" 2>/dev/null; }
        kill "$BACKDROP_PID"; wait "$BACKDROP_PID" 2>/dev/null
    done
done
[ ${#failures[@]} -eq 0 ] || fail "text below 4.5:1: ${failures[*]}"
pass "every text reads at 4.5:1 or more, with a compositor and without, over white and black"
