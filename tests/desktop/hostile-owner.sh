# Clipboard owners that misbehave (hostile_owner): one that never answers,
# one that stalls an INCR transfer, one offering 5,000 targets, one that
# changes owner 1,000 times a second, one that answers its first target
# after 6 s and its second after 3 s. Throughout, the D-Bus version call
# answers and the open hot key shows the window; nothing is stored from the
# first two; the slow owner's text is its own or absent, never the other
# target's bytes; the history is intact afterwards.
source "$DESKTOP_LIB"
source "$(dirname "$0")/window-lib.sh"
source "$(dirname "$0")/responsive-lib.sh"

HOSTILE=${HOSTILE_OWNER:?HOSTILE_OWNER must name the hostile_owner program}
HOSTILE_SERIAL=0

# hostile <mode>: starts the owner and returns once it holds the clipboard.
hostile() {
    HOSTILE_SERIAL=$((HOSTILE_SERIAL + 1))
    local out="$TEST_WORK/hostile.$HOSTILE_SERIAL.out"
    "$HOSTILE" "$1" >"$out" 2>&1 </dev/null &
    wait_until 5 grep -q owning "$out" || fail "hostile_owner $1 did not take the clipboard: $(cat "$out")"
}

# no_block_misfiled <bytes> <type>: no clip holds these bytes under another type.
no_block_misfiled() {
    "$PYTHON" - "$CLIPS_FILE" "$1" "$2" <<'PY'
import plistlib, sys
path, data, own_type = sys.argv[1], sys.argv[2].encode(), sys.argv[3]
with open(path, "rb") as f:
    clips = plistlib.load(f)
for index, clip in enumerate(clips):
    for name, block in zip(clip.get("types", []), clip.get("dates", [])):
        if block == data and name != own_type:
            sys.exit("clip %d holds %r under %s" % (index, data, name))
PY
}

seed_clips "one" "two" "three"
start_tessaline
wait_for_splash_end
start_paste_target
before=$(clips_json)

hostile silent
responsive_for 7 "an owner that never answers"
expect_eq "clips after an owner that never answers" "$before" "$(clips_json)"

hostile incr-stall
responsive_for 7 "an owner that stalls an INCR transfer"
expect_eq "clips after a stalled INCR transfer" "$before" "$(clips_json)"

hostile many-targets
responsive_for 4 "an owner offering 5,000 targets"
wait_until 20 newest_text_is "many targets" || note "the 5,000-target copy was not stored"

hostile churn
responsive_for 6 "an owner changing 1,000 times a second"
# The last owner of the storm stays: its text is read once the storm ends.
wait_until 15 newest_text_is "churned text" || fail "the owner left after the storm was not read"

hostile slow
responsive_for 10 "an owner answering its first target after 6 s, its second after 3 s"
wait_until 10 newest_text_is "SECOND" || note "the slow owner's text was not stored (allowed)"
no_block_misfiled "<b>FIRST</b>" "Apple HTML pasteboard type" || fail "a late answer was stored under the wrong type"
no_block_misfiled "SECOND" "NSStringPboardType" || fail "a late answer was stored under the wrong type"

# The history: the seeded clips are still there, oldest first, and the file
# loads with an independent reader.
expect_eq "the oldest clips" '["one", "two", "three"]' \
    "$(clip_field '[c.get("text") for c in clips[:3]]')"
stop_tessaline
pass "hostile owners"
