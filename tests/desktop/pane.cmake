# The preview pane on a real X server: clips copied with xclip are shown in
# the pane, and screenshots of it go to $SCREENSHOTS (build/screenshots).
tessaline_desktop_test(desktop_pane-screenshots pane-screenshots.sh)
