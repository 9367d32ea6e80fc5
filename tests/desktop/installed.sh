# The installed program: cmake --install puts the search plug-ins under
# <prefix>/lib/tessaline, and the installed tessaline loads them from there
# (a search narrows the clip list), not from the build tree.
source "$DESKTOP_LIB"
source "$(dirname "$0")/window-lib.sh"
source "$(dirname "$0")/search-lib.sh"

prefix="$TEST_WORK/prefix"
cmake --install "${BUILD_DIR:?}" --prefix "$prefix" >"$TEST_WORK/install.log" 2>&1 \
    || fail "cmake --install failed: $(cat "$TEST_WORK/install.log")"
for file in bin/tessaline bin/tessaline-history lib/tessaline/Quarry4.bundle share/applications/tessaline.desktop \
            share/metainfo/org.tessaline.Tessaline.metainfo.xml share/man/man1/tessaline.1 \
            share/man/man1/tessaline-history.1 share/icons/hicolor/16x16/apps/tessaline.png \
            share/icons/hicolor/256x256/apps/tessaline.png share/icons/hicolor/scalable/apps/tessaline.svg; do
    [ -e "$prefix/$file" ] || fail "not installed: $file"
done
[ -e "$prefix/bin/Resources" ] && fail "plug-ins installed beside the program"
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/org.tessaline.Tessaline.metainfo.xml" \
        >"$TEST_WORK/appstream.log" 2>&1 || fail "appstreamcli: $(cat "$TEST_WORK/appstream.log")"
fi

# The Debian package holds the same layout under /usr, its desktop entry
# starts /usr/bin/tessaline, and the unpacked program answers.
if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null; then
    (cd "$BUILD_DIR" && cpack -G DEB -B "$TEST_WORK/package") >"$TEST_WORK/cpack.log" 2>&1 \
        || fail "cpack -G DEB failed: $(tail -20 "$TEST_WORK/cpack.log")"
    deb=$(ls "$TEST_WORK"/package/tessaline_*.deb) || fail "no package"
    root="$TEST_WORK/root"
    dpkg-deb -x "$deb" "$root" || fail "the package does not unpack"
    for file in usr/bin/tessaline usr/bin/tessaline-history usr/lib/tessaline/Quarry3.bundle \
                usr/lib/tessaline/Quarry4.bundle usr/share/man/man1/tessaline.1; do
        [ -e "$root/$file" ] || fail "not in the package: $file"
    done
    grep -qx "Exec=/usr/bin/tessaline" "$root/usr/share/applications/tessaline.desktop" \
        || fail "the packaged desktop entry: $(grep Exec "$root/usr/share/applications/tessaline.desktop")"
    dpkg-deb -f "$deb" Depends | grep -q "libqt6widgets6" || fail "the package names no Qt dependency"
    "$root/usr/bin/tessaline" --version | grep -q '^Tessaline ' || fail "the packaged program does not answer"
fi

BIN="$prefix/bin"
seed_clips "apple pie" "banana split" "cherry tart"
start_tessaline
wait_for_splash_end
start_paste_target
open_clip_window
start_search "anan"
paste_selected "banana split"
grep -q "search plug-in" "$TESSALINE_LOG" && fail "a plug-in did not load: $(cat "$TESSALINE_LOG")"
stop_tessaline
pass "installed under a prefix, plug-ins from <prefix>/lib/tessaline"
