#!/usr/bin/env bash
# Makes the README's two pictures from the real game on the headless
# machine: docs/title.png (the title page) and docs/battle.png (a battle in
# its third round, Red drawing with the close-up viewer on). Each page pixel
# becomes a 3 × 3 square (ImageMagick, nearest neighbour).
# Usage: scripts/make-pictures.sh [BUILD_DIR]   (default build; the console is built there)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
command -v convert >/dev/null || { echo "make-pictures: needs ImageMagick's convert (apt-get install imagemagick)" >&2; exit 1; }
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target terrivox-console >/dev/null

# KEY COUNT: the key COUNT times.
rep() { printf '%*s' "$2" '' | tr ' ' "$1"; }
# A square outline of SIDE steps from the cursor (pen down, right, down,
# left, up, pen up), then into it and paint.
square() { printf ' %s%s%s%s 33P' "$(rep 6 "$1")" "$(rep 2 "$1")" "$(rep 4 "$1")" "$(rep 8 "$1")"; }

# Green moves first at this time of day. Round 1: each side paints a square.
# Round 2: each adds a rectangle against its square and paints it. Round 3:
# Green draws a line out (pen up before "^": the key is ignored with the pen
# down); Red is half-way through its outline.
green1="$(square 9)^"
red1="$(square 9)^"
green2="$(rep 6 7) $(rep 6 15)$(rep 2 7)$(rep 4 15) 999P^"
red2="$(rep 4 2) $(rep 4 15)$(rep 2 7)$(rep 6 15) 777P^"
green3="$(rep 6 12) $(rep 9 12)$(rep 6 14) ^"
red3="$(rep 4 12) $(rep 7 10)$(rep 4 8)"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
{
  echo 'SetClock 10:00:00.000'
  echo 'PlayGame'
  echo "SavePage $scratch/title.png"
  echo 'Type " n"'
  for keys in "$green1" "$red1" "$green2" "$red2" "$green3" "$red3"; do echo "Type \"$keys\""; done
  echo "SavePage $scratch/battle.png"
} | "$build/terrivox-console" >"$scratch/console.out"
if grep -qiE 'error|cannot|unknown' "$scratch/console.out"; then
  cat "$scratch/console.out" >&2
  exit 1
fi
mkdir -p docs
for picture in title battle; do
  convert "$scratch/$picture.png" -filter point -resize 300% "docs/$picture.png"
done
echo "make-pictures: docs/title.png and docs/battle.png (960 × 600)"
