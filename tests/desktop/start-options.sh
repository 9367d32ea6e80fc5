# --help and --version answer and exit without starting or signalling an
# instance, also with no display and no bus; a session bus that refuses our
# name, or no bus at all, is said on stderr and Tessaline runs on without
# the single-instance service.
source "$DESKTOP_LIB"
source "$(dirname "$0")/window-lib.sh"

# answer_alone <option> <output>: runs tessaline with the option, with no X
# display and no session bus to reach; fails unless it ends at once with 0.
answer_alone() {
    local option=$1 output=$2 pid
    env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u QT_QPA_PLATFORM \
        "$BIN/tessaline" "$option" >"$output" 2>"$output.err" </dev/null &
    pid=$!
    ended() { ! kill -0 "$pid" 2>/dev/null; }
    wait_until 5 ended || { kill -KILL "$pid"; fail "tessaline $option did not end"; }
    wait "$pid" || fail "tessaline $option ended with status $?: $(cat "$output.err")"
}

answer_alone --help "$TEST_WORK/help.txt"
grep -q '^Usage: .*tessaline \[--help\] \[--version\]' "$TEST_WORK/help.txt" || fail "no usage: $(cat "$TEST_WORK/help.txt")"
grep -q 'Super+V  shows the clip window' "$TEST_WORK/help.txt" || fail "the help does not name the open key: $(cat "$TEST_WORK/help.txt")"
grep -q 'Alt+Super+V  quits' "$TEST_WORK/help.txt" || fail "the help does not name the quit key"
answer_alone --version "$TEST_WORK/version.txt"
grep -qx 'Tessaline [0-9][0-9.]*' "$TEST_WORK/version.txt" || fail "version: [$(cat "$TEST_WORK/version.txt")]"
[ -e "$CLIPS_FILE" ] && fail "--help or --version made a clip file"
[ -e "$SETTINGS_FILE" ] && fail "--help or --version wrote settings"

# With an instance running, the options neither show its window nor start
# another one.
start_tessaline
wait_for_splash_end
for option in --version --help -v -h; do
    "$BIN/tessaline" "$option" >"$TEST_WORK/running.txt" 2>&1 </dev/null || fail "$option with an instance running failed"
done
sleep 1
clip_window_hidden || fail "an informational option showed the running instance's window"
grep -q "Usage" "$TEST_WORK/running.txt" || fail "-h printed no usage"
stop_tessaline

# A bus whose policy refuses our name: said on stderr, and Tessaline runs.
cat >"$TEST_WORK/refusing-bus.conf" <<'CONF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
    <deny own="org.tessaline.Tessaline"/>
  </policy>
</busconfig>
CONF
refusing_bus=$(dbus-daemon --config-file="$TEST_WORK/refusing-bus.conf" --fork --nopidfile \
    --print-address=1 --print-pid=4 4>"$TEST_WORK/refusing-bus.pid")
[ -n "$refusing_bus" ] || fail "the refusing bus did not start"
trap 'kill "$(cat "$TEST_WORK/refusing-bus.pid")" 2>/dev/null; cleanup_tessaline' EXIT

# run_without_service <bus address> <expected diagnostic>
run_without_service() {
    local bus=$1 expected=$2 log="$TEST_WORK/without-service.log"
    : >"$log"
    DBUS_SESSION_BUS_ADDRESS=$bus "$BIN/tessaline" >"$log" 2>&1 </dev/null &
    TESSALINE_PID=$!
    said() { grep -qF "$expected" "$log"; }
    wait_until 10 said || fail "no diagnostic [$expected]: $(cat "$log")"
    grep -q '^\[-\] ' <(grep -F "$expected" "$log") || fail "the diagnostic does not start with [-]"
    wait_until 10 window_visible "Tessaline Splash" || fail "Tessaline did not come up: $(cat "$log")"
    sleep 1
    tessaline_running || fail "Tessaline ended: $(cat "$log")"
    kill -TERM "$TESSALINE_PID"
    wait_until 10 not_running || fail "Tessaline did not end on SIGTERM"
    wait "$TESSALINE_PID" 2>/dev/null
    TESSALINE_PID=
}
run_without_service "$refusing_bus" "[-] can't claim the D-Bus name org.tessaline.Tessaline"
run_without_service "unix:path=$TEST_WORK/no-bus-here" "[-] no D-Bus session bus"
pass "--help, --version and running without the single-instance service"
