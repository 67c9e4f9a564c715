#!/usr/bin/env bash
# Closes the real program at any moment: COUNT runs on a private Xvfb, each
# ended by the window manager's close request at a moment drawn from SEED
# (before the window, title, instructions, key wait, paint, turn pause,
# paused, error dialog); every run must end with status 0 within LIMIT_MS
# and without a sanitizer report. Prints the seed, a line per run and the
# summary.
#
# Usage: tests/e2e/close_anytime.sh [BUILD_DIR [COUNT [SEED [LIMIT_MS]]]]
#   BUILD_DIR  build (default), build-asan or build-tsan: whose terrivox and
#              tests/terrivox-error-probe are closed (the driver is build's)
#   COUNT      10 by default; the full form is 50
#   SEED       drawn when not given; printed, so that a run can be repeated
#   LIMIT_MS   1000 by default
set -euo pipefail
cd "$(dirname "$0")/../.."

target=${1:-build}
count=${2:-10}
seed=${3:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
limit=${4:-1000}
driver=build/tests/terrivox-close-anytime
for file in "$driver" "$target/terrivox" "$target/tests/terrivox-error-probe"; do
  if [ ! -x "$file" ]; then
    echo "missing $file: build it first (cmake --build ${file%%/*} -j2)" >&2
    exit 2
  fi
done
# As scripts/test.sh runs the sanitizer builds.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
# ThreadSanitizer sleeps a second at the exit of every process (atexit_sleep_ms)
# before it ends it: not the program's time, so not counted here.
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1 suppressions=$PWD/tests/e2e/tsan.supp} atexit_sleep_ms=0"
exec setarch "$(uname -m)" -R "$driver" "$target/terrivox" "$target/tests/terrivox-error-probe" "$count" "$seed" "$limit"
