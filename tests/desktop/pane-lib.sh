# Helpers of the preview pane's desktop tests, on top of lib.sh and
# window-lib.sh.

# The pane's content area in screen coordinates: the pane lies 284 from the
# window's left edge and 46 from its top; its content 10 further right and
# 7 further down, 178 x 280.
pane_content_geometry() {
    local id
    id=$(xdotool search --onlyvisible --name "^$CLIP_WINDOW_TITLE\$" | head -n 1)
    eval "$(xdotool getwindowgeometry --shell "$id")"
    echo "178x280+$((X + 294))+$((Y + 53))"
}

# share_of <screenshot> <colour>: the share of the pane's content pixels
# within 12% of that colour, 0 to 1.
share_of() {
    convert "$1" -crop "$(pane_content_geometry)" +repage -fuzz 12% -fill white -opaque "$2" \
        -fill black +opaque white -format '%[fx:mean]' info:
}
