#!/usr/bin/env bash
# Makes the turn lines of the regression recordings anew from the screens
# this build of the game shows, and says which changed. Run it when a change
# of the game's screens is meant; look at the list, then commit the files.
# Usage: scripts/regen-replay-hashes.sh [BUILD_FOLDER [FILE...]]
# (default: build/, every tests/replays/*.replay).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
shift || true
console="$build/terrivox-console"
if [ ! -x "$console" ]; then
  echo "regen-replay-hashes: $console is missing: build it first (cmake --build $build --target terrivox-console)" >&2
  exit 1
fi
files=("$@")
if [ "${#files[@]}" -eq 0 ]; then files=(tests/replays/*.replay); fi
changed=0
for file in "${files[@]}"; do
  # One console each: every recording plays from a fresh machine.
  output=$(printf 'RehashReplay %s\n' "$file" | "$console")
  echo "$output"
  case "$output" in
    *": 0 of "*" turn hashes changed"*) ;;
    *" turn hashes changed"*) changed=$((changed + 1)) ;;
    *) echo "regen-replay-hashes: $file could not be made anew" >&2; exit 1 ;;
  esac
done
echo "recordings: ${#files[@]}, with changed turns: $changed"
