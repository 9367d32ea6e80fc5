# Shows the clip window again and again, every second showing with a search
# typed into its field, while two busy loops keep the processors loaded,
# and checks after each showing and each search that the preview pane draws
# the selected text (its white letters) within a few seconds rather than
# staying empty. Usage: pane-stress.sh [showings] (default 12; the long run
# is tests/stress/pane-blank.sh).
source "$DESKTOP_LIB"
source "$(dirname "$0")/window-lib.sh"
source "$(dirname "$0")/pane-lib.sh"
source "$(dirname "$0")/search-lib.sh"

showings=${1:-12}

# pane_shows_text: the pane's content holds white letters.
pane_shows_text() {
    local shot="$TEST_WORK/pane.png"
    import -window root "$shot" 2>/dev/null || return 1
    local share
    share=$(share_of "$shot" '#ffffff') || return 1
    awk "BEGIN { exit !($share >= 0.003) }"
}

# check_pane <what>: counts a pane that stays empty, keeping its screenshot.
blank=0
check_pane() {
    wait_until 6 pane_shows_text && return 0
    blank=$((blank + 1))
    cp "$TEST_WORK/pane.png" "${SCREENSHOTS:-$TEST_WORK/screenshots}/pane-blank-$blank.png" 2>/dev/null
    note "the pane stayed empty: $1"
}

hide_window() {
    post_show_notification
    wait_until 10 clip_window_hidden || fail "the clip window did not go away"
}

seed_clips \
    "alpha apples and apricots, a long line of plain words to be seen" \
    "bravo bananas and blueberries, a long line of plain words to be seen" \
    "charlie cherries and currants, a long line of plain words to be seen" \
    "delta dates and damsons, a long line of plain words to be seen" \
    "echo elderberries and figs, a long line of plain words to be seen"
mkdir -p "${SCREENSHOTS:-$TEST_WORK/screenshots}"
start_tessaline
wait_for_splash_end

# The load: one busy loop per processor, at ordinary priority.
hogs=()
for _ in $(seq "$(nproc)"); do
    bash -c 'while :; do :; done' &
    hogs+=($!)
done
trap 'kill "${hogs[@]}" 2>/dev/null' EXIT

searches=(apples bananas cherr "a long" dates plain elder words)
for round in $(seq "$showings"); do
    open_clip_window
    check_pane "showing $round"
    if [ $((round % 2)) -eq 0 ]; then
        word=${searches[$(((round / 2) % ${#searches[@]}))]}
        start_search "$word"
        check_pane "showing $round, search \"$word\""
        xdotool key Escape
    fi
    hide_window
done
kill "${hogs[@]}" 2>/dev/null

[ "$blank" -eq 0 ] || fail "the pane stayed empty $blank times in $showings showings"
pass "the pane drew the clip at each of $showings showings and their searches"
