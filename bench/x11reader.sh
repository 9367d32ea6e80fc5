# Runs bench_x11reader (given as the first argument) on the private X
# server of run-desktop-test.
"$@"
