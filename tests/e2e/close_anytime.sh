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
source tests/e2e/stress/stress_setup.sh

target=${1:-build}
count=${2:-10}
seed=${3:-$(draw_seed)}
limit=${4:-1000}
driver=build/tests/terrivox-close-anytime
require_executables "$driver" "$target/terrivox" "$target/tests/terrivox-error-probe"
exec setarch "$(uname -m)" -R "$driver" "$target/terrivox" "$target/tests/terrivox-error-probe" "$count" "$seed" "$limit"
