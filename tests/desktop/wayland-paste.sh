# Under a headless sway: a sway binding runs "tessaline --show" on
# Ctrl+Shift+V typed through a virtual keyboard (wtype); the clip window maps
# floating and is drawn; Return pastes the selected clip into foot, a GTK 3
# text view and a Qt 6 text edit, each of which reads back what arrived; a
# paste run pastes every clip once, in order.
source "$WAYLAND_LIB"
source "$(dirname "$0")/window-lib.sh"
source "$(dirname "$0")/wayland-keys-lib.sh"

seed_clips "oldest clip" "third newest" "second newest" "newest clip"
bind_show_key
start_tessaline
wait_for_wayland_splash_end

# foot pastes on Ctrl+Shift+V (its app_id is in the built-in "pasteKeys").
start_foot_target
show_clip_window
screenshot_wayland "wayland-clip-window"
type_keys -k Down -s 100 -k Return
wait_until 8 target_file_is foot "second newest" || fail "foot holds [$(target_file foot)], not the second newest clip (clipboard: [$(wl_clipboard_text)])"
wait_until 5 clip_window_unmapped || fail "the clip window stayed after the paste"
# The paste keystroke was the binding's own combination: it must not have
# brought the window back.
sleep 2
clip_window_unmapped || fail "our paste keystroke into foot showed the clip window again"

# A GTK 3 text view and a Qt 6 text edit take Ctrl+V.
start_gtk_target
show_clip_window
type_keys -k Down -s 100 -k Return
wait_until 8 target_file_is gtk "newest clip" || fail "the GTK text view holds [$(target_file gtk)]"

start_qt_target
show_clip_window
type_keys -k Down -s 100 -k Return
wait_until 8 target_file_is qt "second newest" || fail "the Qt text edit holds [$(target_file qt)]"

# A second paste into GTK, right after the first of another program.
focus_app gtk-text-target
show_clip_window
type_keys -k Return
wait_until 8 target_file_is gtk "newest clipsecond newest" || fail "the GTK text view holds [$(target_file gtk)] after a second paste"

# A paste run (Ctrl+Up from the oldest clip) into the Qt text edit: every
# clip once, oldest first, by its own keystroke.
focus_app qt-text-target
before=$(target_file qt)
show_clip_window
type_keys -k Down -k Down -k Down -s 100 -M ctrl -k Up -m ctrl
expected="${before}oldest clipthird newestnewest clipsecond newest"
wait_until 15 target_file_is qt "$expected" || fail "the paste run gave [$(target_file qt)], not [$expected]"
sleep 1
target_file_is qt "$expected" || fail "more was pasted after the run: [$(target_file qt)]"
tessaline_running || fail "Tessaline ended"
pass "binding, window, and pastes into foot, GTK 3 and Qt 6 on sway"
