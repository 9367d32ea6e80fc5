# A few rounds of the quit stress test (tests/stress/quit.sh runs 200):
# quitting right after showing the window, during a preview render and
# during a save ends cleanly every time.
source "$(dirname "$0")/../stress/quit-rounds.sh" 6
