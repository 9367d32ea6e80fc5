# Time from a copy in another program (xclip) to the clip stored in the
# clip file, with the real program under Xvfb: a short text and a 4K PNG.
# Also the CPU time tessaline spent per capture.
#
#   BIN=build/source tests/desktop/run-desktop-test bench/x11-capture.sh [rounds]
#
# Prints one line per capture and a summary (median and maximum) per kind.
source "$DESKTOP_LIB"

ROUNDS=${1:-10}
CLK_TCK=$(getconf CLK_TCK)

# A 3840 x 2160 RGB PNG: a quarter of each row noise (a photo does not
# compress), the rest flat (a screen does). About 6 MB.
"$PYTHON" - "$TEST_WORK/base.png" <<'PY'
import os, struct, sys, zlib
width, height = 3840, 2160
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
rows = bytearray()
for y in range(height):
    rows += b"\0" + os.urandom(width * 3 // 4) + bytes([y % 256, 128, 255 - y % 256]) * (width * 3 // 4)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY

# picture_for <round>: the base picture with a text chunk naming the round,
# so that no two rounds are duplicates.
picture_for() {
    "$PYTHON" - "$TEST_WORK/base.png" "$TEST_WORK/round.png" "$1" <<'PY'
import struct, sys, zlib
base = open(sys.argv[1], "rb").read()
text = b"Comment\0round " + sys.argv[3].encode()
chunk = struct.pack(">I", len(text)) + b"tEXt" + text + struct.pack(">I", zlib.crc32(b"tEXt" + text) & 0xffffffff)
open(sys.argv[2], "wb").write(base[:33] + chunk + base[33:])
PY
}

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$TESSALINE_PID/stat"; }

# newest_holds <type> <size>: the newest clip has data of that size under the type.
newest_holds() {
    [ "$(clip_field "next((s for t, s in zip(clips[-1]['types'], clips[-1]['sizes']) if t == '$1'), -1) if clips else -1")" = "$2" ]
}

# wait_stored <type> <size> <identity before>: polls the clip file's
# identity every 5 ms (stat only); at each rewrite, notes the time in
# STORED_NS and checks the newest clip.
wait_stored() {
    local type=$1 size=$2 before=$3 now end=$(( $(now_ms) + 60000 ))
    while [ "$(now_ms)" -lt "$end" ]; do
        now=$(file_identity)
        if [ "$now" != "$before" ]; then
            STORED_NS=$(date +%s%N)
            newest_holds "$type" "$size" && return 0
            before=$now
        fi
        sleep 0.005
    done
    return 1
}

# capture <kind> <target> <file> <type>
RESULTS="$TEST_WORK/results"
capture() {
    local kind=$1 target=$2 file=$3 type=$4 size before t0 c0 t1 c1
    size=$(stat -c %s "$file")
    before=$(file_identity)
    c0=$(cpu_ticks)
    t0=$(date +%s%N)
    offer "$target" "$file"
    wait_stored "$type" "$size" "$before" || fail "the $kind was not stored within 60 s"
    t1=$STORED_NS
    c1=$(cpu_ticks)
    local ms=$(( (t1 - t0) / 1000000 )) cpu=$(( (c1 - c0) * 1000 / CLK_TCK ))
    echo "$kind $ms $cpu" >>"$RESULTS"
    echo "$kind: $size bytes stored in $ms ms, tessaline CPU $cpu ms"
}

start_tessaline
wait_for_splash_end
for round in $(seq 1 "$ROUNDS"); do
    printf 'bench text %s %s' "$round" "$RANDOM" >"$TEST_WORK/round.txt"
    capture text UTF8_STRING "$TEST_WORK/round.txt" NSStringPboardType
    picture_for "$round"
    capture "4K PNG" image/png "$TEST_WORK/round.png" "Apple PNG pasteboard type"
    sleep 0.5
done
stop_tessaline

echo "--- $ROUNDS rounds (time from starting xclip to the rewrite of the clip file"
echo "    that holds the clip, polled every 5 ms; CPU: tessaline's user + system)"
for kind in text "4K PNG"; do
    ms=$(grep "^$kind " "$RESULTS" | awk '{ print $(NF-1) }' | sort -n)
    cpu=$(grep "^$kind " "$RESULTS" | awk '{ print $NF }' | sort -n)
    n=$(echo "$ms" | wc -l)
    mid=$(( (n + 1) / 2 ))
    printf '%-7s time to stored: median %s ms, max %s ms; tessaline CPU: median %s ms, max %s ms\n' \
        "$kind" "$(echo "$ms" | sed -n "${mid}p")" "$(echo "$ms" | tail -n 1)" \
        "$(echo "$cpu" | sed -n "${mid}p")" "$(echo "$cpu" | tail -n 1)"
done
