# The rounds of kill9.sh, run under run-desktop-test.
source "$DESKTOP_LIB"
STRESS_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
rounds=${1:-200}

kept_count() { find "$SUPPORT_DIR" -maxdepth 1 -name 'Clips.plist.unreadable-*' | wc -l; }

seed_empty_history
killed_while=0
for round in $(seq 1 "$rounds"); do
    "$PYTHON" "$STRESS_DIR/kill9_check.py" snapshot "$CLIPS_FILE" "$TEST_WORK/before.json" \
        || fail "round $round: the clip file does not load before the round"
    kept_before=$(kept_count)

    start_tessaline
    # SIGKILL at a random moment within the next 2.5 s, while copies go on.
    delay=$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", (r % 2500) / 1000 }')
    ( sleep "$delay"; kill -KILL "$TESSALINE_PID" 2>/dev/null ) &
    killer=$!
    for item in 1 2 3 4 5; do
        tessaline_running || break
        if [ $((RANDOM % 3)) -eq 0 ]; then
            "$PYTHON" "$STRESS_DIR/kill9_check.py" picture "$round-$item" "$TEST_WORK/picture.png"
            copy_file image/png "$TEST_WORK/picture.png"
        else
            copy_text "round $round item $item"
        fi
        sleep 0.$((RANDOM % 5))
    done
    wait "$killer" 2>/dev/null
    kill -KILL "$TESSALINE_PID" 2>/dev/null && killed_while=$((killed_while + 1))
    wait "$TESSALINE_PID" 2>/dev/null
    TESSALINE_PID=

    result=$("$PYTHON" "$STRESS_DIR/kill9_check.py" check "$TEST_WORK/before.json" "$CLIPS_FILE" 2>&1) \
        || fail "round $round (killed after ${delay}s): $result"
    [ "$(kept_count)" = "$kept_before" ] \
        || fail "round $round: the next start found the clip file unreadable"
    note "round $round: killed after ${delay}s; $result"
done
pass "$rounds rounds of kill -9, no clip lost"
