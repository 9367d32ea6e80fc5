# Capture of a 4K picture on a real X server: from the moment the other
# program owns the clipboard until the clip file holds the clip. Two owners:
# xclip offering one PNG file (one target), and image_owner, a Qt program that
# copies with QClipboard::setImage (a dozen targets, each converted anew for
# every request). For each capture it prints the time to stored, the CPU
# time of the tessaline process, the bytes it wrote (write calls, from
# /proc/PID/io) and the clip file's size, and the types stored.
#
# Run under a private X server with a private HOME:
#     cmake --build build --target bench_capture_x11
# or  BIN=build/source IMAGE_OWNER=build/tests/image_owner \
#     TESSALINE_TEST_TIMEOUT=1200 tests/with-private-home \
#     tests/desktop/run-desktop-test bench/capture-x11.sh
# RUNS (default 3) captures of each owner.
source "$DESKTOP_LIB"

RUNS=${RUNS:-3}
TICKS=$(getconf CLK_TCK)

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$TESSALINE_PID/stat"; }
written() { awk '$1 == "wchar:" { print $2 }' "/proc/$TESSALINE_PID/io"; }
stored() { file_rewritten_since "$1" && has_count 1; }

# measure <name> <command that takes the clipboard> <word it prints once it owns it>
measure() {
    local name=$1 start_owner=$2 ready=$3 run
    for run in $(seq 1 "$RUNS"); do
        rm -f "$CLIPS_FILE"
        start_tessaline
        sleep 6 # the splash is gone and start-up is over
        local identity cpu0 io0 t0 t1
        identity=$(file_identity)
        cpu0=$(cpu_ticks)
        io0=$(written)
        "$start_owner" >"$TEST_WORK/owner.log" 2>&1
        wait_until 60 grep -q "$ready" "$TEST_WORK/owner.log" || fail "$name: the owner did not start"
        t0=$(now_ms)
        if ! wait_until 60 stored "$identity"; then
            printf '%-10s run %d: nothing stored within 60 s\n' "$name" "$run"
            stop_tessaline
            stop_owner
            continue
        fi
        t1=$(now_ms)
        local cpu1 io1
        cpu1=$(cpu_ticks)
        io1=$(written)
        printf '%-10s run %d: stored after %6d ms, tessaline CPU %5.2f s, wrote %10d bytes, clip file %10d bytes, types %s\n' \
            "$name" "$run" $((t1 - t0)) "$(awk -v t=$((cpu1 - cpu0)) -v hz="$TICKS" 'BEGIN { print t / hz }')" \
            $((io1 - io0)) "$(stat -c %s "$CLIPS_FILE")" "$(clip_field 'clips[0]["types"]')"
        stop_tessaline
        stop_owner
    done
}

OWNER_PID=
stop_owner() {
    [ -n "$OWNER_PID" ] && kill "$OWNER_PID" 2>/dev/null
    OWNER_PID=
}

qt_owner() {
    "${IMAGE_OWNER:?IMAGE_OWNER must name the image_owner program}" --png "$TEST_WORK/picture.png" &
    OWNER_PID=$!
}

xclip_owner() {
    xclip -selection clipboard -quiet -verbose -t image/png -i "$TEST_WORK/picture.png" </dev/null &
    OWNER_PID=$!
}

measure qt-owner qt_owner offering
note "PNG of $(stat -c %s "$TEST_WORK/picture.png") bytes"
measure xclip xclip_owner "Waiting for selection requests"
pass "4K picture captures measured"
