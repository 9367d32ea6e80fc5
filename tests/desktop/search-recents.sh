# Recent searches: a search left with Return is in the settings file at
# once. With the list of recent searches open, Escape clears the search and
# gives the keyboard back to the clip window; Down and Return in the list
# search for the chosen text, not the typed prefix.
source "$DESKTOP_LIB"
source "$(dirname "$0")/window-lib.sh"
source "$(dirname "$0")/search-lib.sh"

# "ta" finds "cherry tart" and "tall tale", "tart" only the first. Each paste
# moves the pasted clip to the newest place.
seed_clips "apple pie" "banana" "cherry tart" "date loaf" "tall tale"
start_tessaline
wait_for_splash_end
start_paste_target

open_clip_window
start_search "tart"
paste_selected "cherry tart"
wait_until 5 recent_searches_are "tart" || fail "the settings file holds the recent searches [$(recent_searches)], not [tart]"

# Escape while the list of recent searches is open. Shift+Down then selects
# the oldest clip shown: "apple pie" of the whole list ("tall tale" if the
# search "ta" were still in force, nothing if the field kept the keyboard).
clear_target
open_clip_window
start_search "ta"
xdotool key Escape
sleep 0.3
clip_window_shown || fail "Escape in the search field closed the clip window"
with_modifier shift Down
paste_selected "apple pie"

# Down and Return choose "tart" from the list; Tab leaves the field with the
# search in force, and Shift+Down selects the oldest hit: "cherry tart" for
# the chosen text, "tall tale" for the typed prefix.
clear_target
open_clip_window
start_search "ta"
xdotool key Down
sleep 0.2
xdotool key Return
sleep 0.3
clip_window_shown || fail "choosing a recent search closed the clip window"
xdotool key Tab
sleep 0.2
with_modifier shift Down
paste_selected "cherry tart"
pass "recent searches are stored at once; Escape and choosing from the list of recent searches"
