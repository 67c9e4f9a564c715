#!/usr/bin/env bash
# Whole-process figures of the real game under Xvfb at 1280 × 1024: the time
# from start to the title page first appearing in the window; CPU use over
# 10 s (percent of one core) of the game and of the X server while the game
# waits for a key, at the title page and at the battle board (the close-up
# viewer is on at battle start); and the game's peak resident memory.
# Usage: bench/idle_process.sh [path/to/terrivox] [path/to/first_picture]
set -euo pipefail
"$(dirname "$0")/../scripts/install-deps.sh" bench
game=${1:-build/terrivox}
watcher=${2:-$(dirname "$game")/bench/first_picture}
[ -x "$game" ] || { echo "no executable at $game (build first)"; exit 1; }
[ -x "$watcher" ] || { echo "no executable at $watcher (build the first_picture target)"; exit 1; }

exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset 2>/dev/null)
xvfb=$!
read -r display <&3
export DISPLAY=":$display"
game_pid=
trap 'kill $game_pid $xvfb 2>/dev/null || true' EXIT

# The watcher looks for the first lit pixel in the window; the game starts
# once it watches.
exec 4< <("$watcher")
read -r ready <&4
[ "$ready" = ready ] || { echo "the picture watcher did not start"; exit 1; }
started=$EPOCHREALTIME
ALSOFT_DRIVERS=null "$game" &
game_pid=$!
read -r seen_ns <&4 || { echo "the title page did not appear"; exit 1; }

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# CPU of the game and of the X server over 10 s, as percent of one core.
measure() {
  local game_before xvfb_before
  game_before=$(cpu_ticks "$game_pid")
  xvfb_before=$(cpu_ticks "$xvfb")
  sleep 10
  awk -v place="$1" -v game=$(($(cpu_ticks "$game_pid") - game_before)) \
      -v server=$(($(cpu_ticks "$xvfb") - xvfb_before)) -v hz="$ticks" 'BEGIN {
    printf "%s: game %.1f%% of one core, X server %.1f%%, over 10 s\n", place, 100 * game / hz / 10,
           100 * server / hz / 10
  }'
}

awk -v started="$started" -v seen="$seen_ns" 'BEGIN {
  printf "title page on screen %.0f ms after start\n", seen / 1e6 - started * 1e3
}'
sleep 3   # full screen, the title page settled
measure "waiting at the title page"
xdotool key space   # the pointer rests in the middle of the screen: the key goes to the game
sleep 1
xdotool key n       # no instructions: the battle board, the close-up viewer on
sleep 3
measure "waiting at the battle board, viewer on"
peak_kb=$(awk '/VmHWM/ {print $2}' "/proc/$game_pid/status")
awk -v kb="$peak_kb" 'BEGIN { printf "peak resident memory: %.1f MiB\n", kb / 1024 }'
