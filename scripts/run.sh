#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTERRIVOX_TESTS=OFF -DTERRIVOX_BENCHMARKS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target terrivox
exec build/terrivox
