#!/usr/bin/env bash
# Whole-process figures of the real game while it waits for a key: CPU use
# over 10 s (percent of one core) and peak resident memory.
# Usage: bench/idle_process.sh [path/to/terrivox]
set -euo pipefail
game=${1:-build/terrivox}
[ -x "$game" ] || { echo "no executable at $game (build first)"; exit 1; }

exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset 2>/dev/null)
xvfb=$!
read -r display <&3
trap 'kill $game_pid $xvfb 2>/dev/null || true' EXIT

DISPLAY=":$display" ALSOFT_DRIVERS=null "$game" &
game_pid=$!
sleep 4   # start-up: clock calibration, window, full screen, the prompt

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
before=$(cpu_ticks)
sleep 10
after=$(cpu_ticks)
peak_kb=$(awk '/VmHWM/ {print $2}' "/proc/$game_pid/status")

awk -v used=$((after - before)) -v hz="$ticks" -v kb="$peak_kb" 'BEGIN {
  printf "cpu while waiting for a key: %.1f%% of one core over 10 s\n", 100 * used / hz / 10
  printf "peak resident memory: %.1f MiB\n", kb / 1024
}'
