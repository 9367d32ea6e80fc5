#!/usr/bin/env bash
# kill9.sh [rounds]: kill -9 at random moments while Tessaline captures.
#
# Each round starts Tessaline under a private Xvfb and session bus, copies
# texts and pictures with xclip, kills it with SIGKILL at a random moment,
# and checks that the clip file still loads (python3 plistlib) and that no
# clip that was on disk before the round is lost (beyond the oldest ones
# that trimming to twelve removes). 200 rounds by default: longer than CI
# wants, so CI does not run it.
#
# Uses the build in build/ (or TESSALINE_BUILD_DIR) and a HOME of its own.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
rounds=${1:-200}
build=${TESSALINE_BUILD_DIR:-$root/build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
export BIN="$build/source"
[ -x "$BIN/tessaline" ] || { echo "[-] kill9.sh: no program at $BIN/tessaline; run scripts/build" >&2; exit 1; }
# About four seconds a round, and room to spare.
export TESSALINE_TEST_TIMEOUT=$((rounds * 15 + 60))
exec "$root/tests/with-private-home" "$root/tests/desktop/run-desktop-test" "$here/kill9-rounds.sh" "$rounds"
