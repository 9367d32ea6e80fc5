# A file list copied as text/uri-list of file URLs is kept as
# NSFilenamesPboardType, whose data is a property-list array of the paths.
source "$DESKTOP_LIB"

folder="$TEST_WORK/files to copy"
mkdir -p "$folder"
first="$folder/report 2024.txt"
second="$folder/Grüße.pdf"
: >"$first"
: >"$second"
"$PYTHON" - "$first" "$second" >"$TEST_WORK/list.uris" <<'PY'
import pathlib, sys
for path in sys.argv[1:]:
    sys.stdout.write(pathlib.Path(path).as_uri() + "\r\n")
PY

start_tessaline
copy_file text/uri-list "$TEST_WORK/list.uris"
wait_until 2 has_count 1 || fail "the copied file list was not captured"

# Tessaline adds the clip's preview picture as a type of its own.
expect_eq "types" '["NSFilenamesPboardType", "ZedoVorozOzevezoZuzurevUdizOvod"]' "$(clip_field 'clips[0]["types"]')"
clip_data 0 NSFilenamesPboardType "$TEST_WORK/files.plist"
expect_eq "data format" bplist00 "$(head -c 8 "$TEST_WORK/files.plist")"
expected=$("$PYTHON" -c 'import json, sys; print(json.dumps(sys.argv[1:], ensure_ascii=False))' \
    "$first" "$second")
expect_eq "paths" "$expected" "$(clip_field 'clips[0]["NSFilenamesPboardType"]')"
pass "copied file list captured as paths"
