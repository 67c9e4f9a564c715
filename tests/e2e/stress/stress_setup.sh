# Sourced by the stress scripts (tests/e2e/close_anytime.sh, key_flood.sh)
# from the repository's top folder.

source tests/e2e/require_built.sh

# A seed drawn for a run that names none.
draw_seed() { od -An -N4 -tu4 /dev/urandom | tr -d ' '; }

# As scripts/test.sh runs the sanitizer builds.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
# ThreadSanitizer sleeps a second at the exit of every process (atexit_sleep_ms)
# before it ends it: not the program's time, so not counted here.
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1 suppressions=$PWD/tests/e2e/tsan.supp} atexit_sleep_ms=0"
