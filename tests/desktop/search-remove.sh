# Saves while a search is in force reach the window. Remove All keeps the
# sticky clip, which the search still shows: the selection, left on a
# position that shows nothing now, moves to it. Deleting the only clip
# brings back the clipboard's clip, drawn and selected.
source "$DESKTOP_LIB"
source "$(dirname "$0")/window-lib.sh"
source "$(dirname "$0")/search-lib.sh"

seed_clips "sticky=10:sticky note" "note two" "other" "note three"
start_tessaline
wait_for_splash_end
start_paste_target

open_clip_window
start_search "note"
# Tab leaves the field with the hits in force; Shift+Down selects the oldest
# hit, "sticky note", at the third position from the top.
xdotool key Tab
sleep 0.2
with_modifier shift Down
with_modifier shift Delete
sleep 0.5
paste_selected "sticky note"
wait_until 5 has_count 1 || fail "Remove All left $(clip_count) clips"

stop_tessaline
clear_target

# The only clip is what the clipboard holds.
rm -f "$CLIPS_FILE"
seed_empty_history
start_tessaline
wait_for_splash_end
copy_text "last words"
wait_until 5 has_count 1 || fail "the copy was not captured"
clear_target
open_clip_window
xdotool key BackSpace
sleep 0.5
screenshot search-after-deleting-the-last-clip
paste_selected "last words"
pass "Remove All and deleting the last clip while searching select and draw a shown clip"
