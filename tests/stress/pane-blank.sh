#!/usr/bin/env bash
# pane-blank.sh [showings]: the clip window shown 200 times (by default),
# every second showing with a search, beside one busy loop per processor;
# fails when the preview pane stays empty once. Too long for CI, which runs
# the same script with a dozen showings (desktop_pane-stress).
#
# Uses the build in build/ (or TESSALINE_BUILD_DIR) and a HOME of its own.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
showings=${1:-200}
build=${TESSALINE_BUILD_DIR:-$root/build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
export BIN="$build/source"
[ -x "$BIN/tessaline" ] || { echo "[-] pane-blank.sh: no program at $BIN/tessaline; run scripts/build" >&2; exit 1; }
export SCREENSHOTS=${SCREENSHOTS:-$build/screenshots}
# A few seconds a showing, and room to spare.
export TESSALINE_TEST_TIMEOUT=$((showings * 20 + 60))
exec "$root/tests/with-private-home" "$root/tests/desktop/run-desktop-test" \
    "$root/tests/desktop/pane-stress.sh" "$showings"
