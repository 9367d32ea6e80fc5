#!/usr/bin/env bash
# quit.sh [rounds]: quits Tessaline 200 times (by default) at busy moments
# (the window just shown, a preview render, a save) and fails on any exit
# that is not clean. CI runs a few rounds of it (desktop_quit-while-busy).
#
# Uses the build in build/ (or TESSALINE_BUILD_DIR) and a HOME of its own.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
rounds=${1:-200}
build=${TESSALINE_BUILD_DIR:-$root/build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
export BIN="$build/source"
[ -x "$BIN/tessaline" ] || { echo "[-] quit.sh: no program at $BIN/tessaline; run scripts/build" >&2; exit 1; }
# keys_helper tells when the hot keys are grabbed: a quit key typed before
# that would be lost and read as a hang.
export KEYS_HELPER="$build/tests/keys_helper"
[ -x "$KEYS_HELPER" ] || { echo "[-] quit.sh: no $KEYS_HELPER; run scripts/build" >&2; exit 1; }
export TESSALINE_TEST_TIMEOUT=$((rounds * 20 + 120))
exec "$root/tests/with-private-home" "$root/tests/desktop/run-desktop-test" "$here/quit-rounds.sh" "$rounds"
