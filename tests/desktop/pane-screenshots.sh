# Copies clips of several kinds with xclip and takes a screenshot of the
# clip window showing each newest clip in its preview pane: a PNG picture
# (whose colour must be seen in the pane), a text (whose white letters must
# be seen), RTF, two files, a colour and a web archive.
source "$DESKTOP_LIB"
source "$(dirname "$0")/window-lib.sh"
source "$(dirname "$0")/pane-lib.sh"

# show_newest <count> <name> [<colour> <least share>]: waits for the clip
# count, shows the window and takes the screenshot. The render runs on a
# low-priority thread of its own and its result shows when it is done, so
# with a colour the screenshot is taken again until that colour covers at
# least the given share of the pane (10 s at most); SHARE is the last share.
show_newest() {
    wait_until 5 has_count "$1" || fail "clip $1 ($2) was not captured"
    post_show_notification
    wait_until 10 clip_window_shown || fail "the clip window did not come up for $2"
    LAST_SHOT="${SCREENSHOTS:-$TEST_WORK/screenshots}/pane-$2.png"
    local deadline=$(($(date +%s) + 10))
    sleep 1
    while :; do
        screenshot "pane-$2"
        [ $# -ge 4 ] || return 0
        SHARE=$(share_of "$LAST_SHOT" "$3")
        awk "BEGIN { exit !($SHARE >= $4) }" && return 0
        [ "$(date +%s)" -lt "$deadline" ] || return 1
        sleep 0.5
    done
}

hide_window() {
    post_show_notification
    wait_until 10 clip_window_hidden || fail "the clip window did not go away"
}

# Every screenshot is taken before a missing picture or text fails the test.
problems=""
start_tessaline
wait_for_splash_end

convert -size 160x120 xc:'#ff00ff' -fill '#00ffff' -draw 'rectangle 40,30 120,90' "$TEST_WORK/picture.png"
copy_file image/png "$TEST_WORK/picture.png"
show_newest 1 picture '#ff00ff' 0.05 || problems+=" the copied picture is not seen in the pane;"
note "magenta share of the pane: $SHARE"
hide_window

copy_text "The quick brown fox jumps over the lazy dog, again and again and again."
show_newest 2 text '#ffffff' 0.005 || problems+=" the copied text is not seen in the pane;"
note "white share of the pane: $SHARE"
hide_window

printf '%s' '{\rtf1\ansi{\fonttbl\f0 Helvetica;}{\colortbl;\red255\green80\blue80;}\f0\fs36 {\b Bold} and {\cf1 red} text}' \
    >"$TEST_WORK/styled.rtf"
copy_file text/rtf "$TEST_WORK/styled.rtf"
show_newest 3 rtf
hide_window

mkdir -p "$TEST_WORK/files"
printf 'one\n' >"$TEST_WORK/files/first.txt"
printf 'two\n' >"$TEST_WORK/files/second.txt"
printf 'file://%s\r\nfile://%s\r\n' "$TEST_WORK/files/first.txt" "$TEST_WORK/files/second.txt" \
    >"$TEST_WORK/files.uri"
copy_file text/uri-list "$TEST_WORK/files.uri"
show_newest 4 two-files
hide_window

# application/x-color: four 16-bit RGBA channels, as GTK offers a colour.
printf '\xff\xff\x88\x88\x00\x00\xff\xff' >"$TEST_WORK/colour.bin"
copy_file application/x-color "$TEST_WORK/colour.bin"
show_newest 5 colour
hide_window

"$PYTHON" - "$TEST_WORK/page.webarchive" <<'PY'
import plistlib, sys
archive = {"WebMainResource": {
    "WebResourceURL": "https://www.example.org/news.html",
    "WebResourceMIMEType": "text/html",
    "WebResourceTextEncodingName": "UTF-8",
    "WebResourceFrameName": "",
    "WebResourceData": b"<html><body><h1>News</h1><p>A page kept as a web archive.</p></body></html>",
}}
with open(sys.argv[1], "wb") as f:
    plistlib.dump(archive, f, fmt=plistlib.FMT_BINARY)
PY
copy_file "Apple Web Archive pasteboard type" "$TEST_WORK/page.webarchive"
show_newest 6 web-archive
hide_window

[ -z "$problems" ] || fail "screenshots taken, but:$problems"
pass "the pane showed each clip; screenshots taken"
