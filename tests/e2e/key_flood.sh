#!/usr/bin/env bash
# A key flood and a long play in the real window: BURST XTest keystrokes in
# one burst during a battle, then PACED keys of play through many turn
# changes, then a close. Checks that the key queue never holds more than 15
# keystrokes (read from the running program through /proc), that resident
# memory after all paced keys is within 1 MiB of that after 1,000, that the
# game keeps reading keys, and that the close ends it with status 0 within
# LIMIT_MS, without a sanitizer report. Prints the figures.
#
# Usage: tests/e2e/key_flood.sh [BUILD_DIR [BURST [PACED [SEED [LIMIT_MS]]]]]
#   BUILD_DIR  build (default), build-asan or build-tsan: whose terrivox is
#              played (the driver is build's)
#   BURST      5000 by default;  PACED  20000 by default (the full form)
#   SEED       drawn when not given, and printed
#   LIMIT_MS   1000 by default
set -euo pipefail
cd "$(dirname "$0")/../.."

target=${1:-build}
burst=${2:-5000}
paced=${3:-20000}
seed=${4:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
limit=${5:-1000}
driver=build/tests/terrivox-key-flood
for file in "$driver" "$target/terrivox"; do
  if [ ! -x "$file" ]; then
    echo "missing $file: build it first (cmake --build ${file%%/*} -j2)" >&2
    exit 2
  fi
done
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
# ThreadSanitizer sleeps a second at the exit of every process (atexit_sleep_ms)
# before it ends it: not the program's time, so not counted here.
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1 suppressions=$PWD/tests/e2e/tsan.supp} atexit_sleep_ms=0"
exec setarch "$(uname -m)" -R "$driver" "$target/terrivox" "$burst" "$paced" "$seed" 2 "$limit"
