# The clipboard pasteboard's own tests: runs the QtTest program given as the
# first argument on the private X server.
source "$DESKTOP_LIB"
command -v xclip >/dev/null || fail "xclip is not installed"
"$1" -maxwarnings 0 || fail "the clipboard pasteboard tests failed"
pass
