# Typing into the search field narrows the buttons at every key; Return
# leaves the field and its release pastes the selected hit. A second search
# that finds one letter in the middle of a word ("anan" of "banana") works
# the same way, and so does a text with an accent left out ("creme").
source "$DESKTOP_LIB"
source "$(dirname "$0")/window-lib.sh"
source "$(dirname "$0")/search-lib.sh"

seed_clips "apple pie" "banana split" "Crème brûlée" "cherry tart" "date loaf"
start_tessaline
wait_for_splash_end
start_paste_target

open_clip_window
start_search "anan"
clip_window_has_focus || fail "typing in the search field took the keyboard from the clip window"
paste_selected "banana split"
wait_until 5 target_has_focus || fail "the keyboard did not go back to the paste target"

clear_target
open_clip_window
start_search "creme"
paste_selected "Crème brûlée"

# The search ended with the window: the next showing has the whole list, and
# Shift+Down selects its oldest clip.
clear_target
open_clip_window
with_modifier shift Down
paste_selected "apple pie"
pass "typing narrows the buttons; Return pastes the hit; the next showing has the whole list"
