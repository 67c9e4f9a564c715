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
source tests/e2e/stress/stress_setup.sh

target=${1:-build}
burst=${2:-5000}
paced=${3:-20000}
seed=${4:-$(draw_seed)}
limit=${5:-1000}
driver=build/tests/terrivox-key-flood
require_executables "$driver" "$target/terrivox"
exec setarch "$(uname -m)" -R "$driver" "$target/terrivox" "$burst" "$paced" "$seed" 2 "$limit"
