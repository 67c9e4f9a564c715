#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it, passing on its
# arguments. The game builds in a folder of its own, build-game/ (Release, no
# tests, no benchmarks), so that it never changes the test command's build/.
set -euo pipefail
# The program's advice (play without sound) names this script as it was
# started, not a terrivox that is not installed yet.
export TERRIVOX_RUN_COMMAND="$0"
cd "$(dirname "$0")/.."

scripts/install-deps.sh build
cmake -S . -B build-game -DCMAKE_BUILD_TYPE=Release -DTERRIVOX_TESTS=OFF -DTERRIVOX_BENCHMARKS=OFF \
  -DTERRIVOX_WERROR=OFF -DTERRIVOX_SANITIZE= -DTERRIVOX_FUZZ=OFF >/dev/null
cmake --build build-game -j"$(nproc)" --target terrivox
exec build-game/terrivox "$@"
