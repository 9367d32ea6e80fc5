# The preview pane on a real X server: clips copied with xclip are shown in
# the pane, and screenshots of it go to $SCREENSHOTS (build/screenshots).
tessaline_desktop_test(desktop_pane-screenshots pane-screenshots.sh)
# The pane shown again and again with searches beside a busy processor
# (a short run; tests/stress/pane-blank.sh is the long one).
tessaline_desktop_test(desktop_pane-stress pane-stress.sh)
