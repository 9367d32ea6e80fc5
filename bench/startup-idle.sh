# Start-up and idle costs of Tessaline side by side with a minimal Qt 6
# program that takes a bus name (bench/bus_peer.cpp), under one private X
# server and session bus:
#
#   BIN=build/source BUS_PEER=build/bench/bus_peer \
#       tests/desktop/run-desktop-test bench/startup-idle.sh [rounds] [idle seconds]
#
# For each program and round, each program running alone: the time from its
# start until its object on the bus answers (an Introspect call, answered
# from the program's event loop), and its resident memory two seconds
# later (VmRSS, with the private and shared parts from smaps_rollup; at
# that moment Tessaline shows its splash, its clip window not built yet;
# the peer has no window). In the last round, once each: the resident
# memory 8 s after start (the splash gone), then the context switches of
# all its threads over the idle time (60 s by default), counted thread by
# thread (switches-lib.sh), Tessaline holding twelve clips; then how long
# Tessaline's first three showings of the clip window take (the first one
# builds the window's parts). Prints one line per measure and the medians
# side by side.
source "$DESKTOP_LIB"
source "$(dirname "$0")/../tests/desktop/window-lib.sh"
source "$(dirname "$0")/../tests/desktop/switches-lib.sh"

ROUNDS=${1:-5}
IDLE=${2:-60}
PEER_NAME=org.tessaline.BenchPeer
[ -x "${BUS_PEER:-}" ] || fail "BUS_PEER must name the built bus_peer"

answers() {
    dbus-send --session --print-reply --reply-timeout=200 --dest="$1" /Tessaline \
        org.freedesktop.DBus.Introspectable.Introspect >/dev/null 2>&1
}

# start_and_time <name> <command...>: starts the command; STARTED_MS is
# the milliseconds until its object answers on the bus, STARTED_PID its pid.
start_and_time() {
    local name=$1
    shift
    local start end
    start=$(date +%s%N)
    "$@" >>"$TEST_WORK/programs.log" 2>&1 </dev/null &
    STARTED_PID=$!
    # Woken by the bus when the name appears (no polling loop of its own to
    # add to the figure), then one call that the program's event loop answers.
    gdbus wait --session --timeout 30 "$name" || fail "$name did not appear on the bus"
    until answers "$name"; do
        kill -0 "$STARTED_PID" 2>/dev/null || fail "$* ended at start-up"
        sleep 0.002
    done
    end=$(date +%s%N)
    STARTED_MS=$(((end - start) / 1000000))
}

rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

# The resident memory split as the kernel sees it (smaps_rollup, KiB):
# private pages are the program's own (its heap, stacks, written data);
# shared pages are mostly library code and fonts that other programs map
# too (Pss shares them out among the processes that map them).
memory_split() {
    awk '/^(Rss|Pss|Private_Clean|Private_Dirty|Shared_Clean|Shared_Dirty|Anonymous):/ { m[$1] = $2 }
        END { printf "private %d KiB (anonymous %d), shared %d KiB, Pss %d KiB",
                  m["Private_Clean:"] + m["Private_Dirty:"], m["Anonymous:"],
                  m["Shared_Clean:"] + m["Shared_Dirty:"], m["Pss:"] }' "/proc/$1/smaps_rollup"
}

stop_pid() {
    kill -TERM "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}

# time_showing <pid>: SHOWN_MS is the milliseconds from a show request on
# the bus until the X server maps the clip window (the building of its
# parts, when it is the first showing, comes before that), as an xev on the
# root window reports it; SHOWN_CPU_MS the time the program's main thread
# ran on a processor from the request until 0.5 s later (the window drawn;
# unlike the first figure, hardly changed by other work on the machine).
# Then hides the window again.
time_showing() {
    local maps="$TEST_WORK/maps" before start end cpu
    if [ -z "${MAP_WATCH:-}" ]; then
        : >"$maps"
        stdbuf -oL xev -root -event substructure 2>/dev/null | while IFS= read -r line; do
            case $line in MapNotify*) echo "${EPOCHREALTIME/./}" >>"$maps" ;; esac
        done &
        MAP_WATCH=$!
        sleep 0.5
    fi
    before=$(wc -l <"$maps")
    cpu=$(awk '{ print $1 }' "/proc/$1/task/$1/schedstat")
    start=${EPOCHREALTIME/./}
    post_show_notification
    wait_until 10 clip_window_shown || fail "no clip window 10 s after a show request"
    end=$(sed -n "$((before + 1))p" "$maps")
    [ -n "$end" ] || fail "the clip window showed without a MapNotify"
    SHOWN_MS=$(awk "BEGIN { printf \"%.1f\", ($end - $start) / 1000 }")
    sleep "$(awk "BEGIN { t = 0.5 - (${EPOCHREALTIME/./} - $start) / 1000000; print (t > 0) ? t : 0 }")"
    SHOWN_CPU_MS=$(awk -v before="$cpu" '{ printf "%.1f", ($1 - before) / 1000000 }' "/proc/$1/task/$1/schedstat")
    post_show_notification
    wait_until 5 clip_window_hidden || fail "the clip window stayed on screen"
    sleep 0.5
}

median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

seed_clips "one" "two" "three" "four" "five" "six" "seven" "eight" "nine" "ten" "eleven" "twelve"
: >"$TEST_WORK/tessaline.start" >"$TEST_WORK/peer.start" >"$TEST_WORK/tessaline.rss" >"$TEST_WORK/peer.rss"
for round in $(seq "$ROUNDS"); do
    start_and_time "$DBUS_NAME" "$BIN/tessaline"
    ms=$STARTED_MS pid=$STARTED_PID
    sleep 2
    kib=$(rss_kib "$pid")
    echo "round $round: tessaline answers after $ms ms; resident $kib KiB: $(memory_split "$pid")"
    echo "$ms" >>"$TEST_WORK/tessaline.start"
    echo "$kib" >>"$TEST_WORK/tessaline.rss"
    if [ "$round" -eq "$ROUNDS" ]; then
        # Settled (the splash closes after 5 s), then idle.
        sleep 6
        tessaline_settled="$(rss_kib "$pid") KiB: $(memory_split "$pid")"
        count_switches "$pid" "$IDLE"
        tessaline_idle="$SWITCHES ($(threads_note))"
        # The clip window's parts are built at its first showing: that
        # showing against the next ones.
        showings=""
        for showing in 1 2 3; do
            time_showing "$pid"
            showings="$showings${showings:+, }$SHOWN_MS ms (main thread $SHOWN_CPU_MS ms)"
        done
        tessaline_shown="$(rss_kib "$pid") KiB: $(memory_split "$pid")"
        kill "$MAP_WATCH" 2>/dev/null
    fi
    stop_pid "$pid"

    start_and_time "$PEER_NAME" "$BUS_PEER" "$PEER_NAME"
    ms=$STARTED_MS pid=$STARTED_PID
    sleep 2
    kib=$(rss_kib "$pid")
    echo "round $round: bus_peer answers after $ms ms; resident $kib KiB: $(memory_split "$pid")"
    echo "$ms" >>"$TEST_WORK/peer.start"
    echo "$kib" >>"$TEST_WORK/peer.rss"
    if [ "$round" -eq "$ROUNDS" ]; then
        sleep 6
        peer_settled="$(rss_kib "$pid") KiB: $(memory_split "$pid")"
        count_switches "$pid" "$IDLE"
        peer_idle="$SWITCHES ($(threads_note))"
    fi
    stop_pid "$pid"
done

t_start=$(median <"$TEST_WORK/tessaline.start")
p_start=$(median <"$TEST_WORK/peer.start")
t_rss=$(median <"$TEST_WORK/tessaline.rss")
p_rss=$(median <"$TEST_WORK/peer.rss")
echo "start to the bus answering (median of $ROUNDS): tessaline $t_start ms, bus_peer $p_start ms, ratio $(awk "BEGIN { printf \"%.2f\", $t_start / $p_start }")"
echo "resident memory (median of $ROUNDS): tessaline $(awk "BEGIN { printf \"%.1f\", $t_rss / 1024 }") MiB, bus_peer $(awk "BEGIN { printf \"%.1f\", $p_rss / 1024 }") MiB, ratio $(awk "BEGIN { printf \"%.2f\", $t_rss / $p_rss }")"
echo "resident memory 8 s after start (last round, the splash gone): tessaline $tessaline_settled; bus_peer $peer_settled"
echo "context switches in $IDLE s idle: tessaline (12 clips) $tessaline_idle, bus_peer $peer_idle"
echo "clip window on screen after a show request (last round, after the idle time): first showing, then the next two: $showings; resident after them: $tessaline_shown"
pass "measured"
