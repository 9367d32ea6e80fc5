# With duplicate checking switched off in the settings, copying the same
# text twice keeps two clips, each with its own date.
source "$DESKTOP_LIB"

mkdir -p "$PREFS_DIR"
"$PYTHON" -c 'import plistlib, sys
with open(sys.argv[1], "wb") as f:
    plistlib.dump({"checkForDuplicates": False}, f, fmt=plistlib.FMT_BINARY)' \
    "$SETTINGS_FILE"

start_tessaline
copy_text "twice the same"
wait_until 2 has_count 1 || fail "the first copy was not captured"
copy_text "twice the same"
wait_until 3 has_count 2 || fail "the second copy of the same text was not kept"
expect_eq "texts" '["twice the same", "twice the same"]' "$(clip_field '[c["text"] for c in clips]')"
dates=$(clip_field 'len(set(c["date"] for c in clips))')
expect_eq "distinct dates" 2 "$dates"
pass "duplicates kept when the check is off"
