# Runs bench_pasteback (given as the first argument) on the private X server
# of run-desktop-test.
"$@"
