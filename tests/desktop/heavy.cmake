# Heavy clips: a 50 MB text and 10,000-deep HTML offered by xclip, then the
# window on the hot key, the arrow keys and the D-Bus version call.
tessaline_desktop_test(desktop_window-heavy-clips window-heavy-clips.sh)
