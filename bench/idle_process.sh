#!/usr/bin/env bash
# Whole-process figures of the real game under Xvfb.
#
# 1. Start-up, in a 640 × 400 X server: the time from the start of the
#    process to the title page first appearing in the window, over a few
#    starts (median, minimum, maximum), and where that time goes: the steps
#    of one start as a preloaded probe (startup_probe.so) marks them.
# 2. Idle, in a 1280 × 1024 X server, once with OpenAL Soft's silent driver
#    (null) and once with its wave writer: CPU use over 10 s (percent of one
#    core) of the game, of each of its threads and of the X server while the
#    game waits for a key, at the title page and at the battle board (the
#    close-up viewer is on at battle start); and the game's peak resident
#    memory.
#
# Usage: bench/idle_process.sh [path/to/terrivox] [path/to/first_picture] [path/to/startup_probe.so]
# Environment: STARTS (start-ups to time, 5), SECONDS_IDLE (length of each
# idle measure, 10). On a machine that other work keeps busy, the times are
# mostly waits for a processor: `chrt -f 5 bench/idle_process.sh` (as root)
# runs the script, the X server and the game ahead of that work.
set -euo pipefail
"$(dirname "$0")/../scripts/install-deps.sh" bench
game=${1:-build/terrivox}
watcher=${2:-$(dirname "$game")/bench/first_picture}
probe=${3:-$(dirname "$game")/bench/startup_probe.so}
starts=${STARTS:-5}
idle_seconds=${SECONDS_IDLE:-10}
[ -x "$game" ] || { echo "no executable at $game (build first)"; exit 1; }
[ -x "$watcher" ] || { echo "no executable at $watcher (build the first_picture target)"; exit 1; }
[ -f "$probe" ] || { echo "no probe at $probe (build the startup_probe target)"; exit 1; }
game=$(realpath "$game")
probe=$(realpath "$probe")

scratch=$(mktemp -d)
xvfb=
game_pid=
stop_all() {
  if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null; wait "$game_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true; fi
  game_pid= xvfb=
  return 0
}
trap 'stop_all; rm -rf "$scratch"' EXIT

# Starts a private Xvfb of the size; sets xvfb and DISPLAY.
start_server() {
  exec 3< <(exec Xvfb -displayfd 1 -screen 0 "$1" -nolisten tcp -noreset 2>/dev/null)
  xvfb=$!
  local display
  read -r display <&3
  export DISPLAY=":$display"
}

# Starts the game once the picture watcher watches, with the audio driver
# ($1) and the environment given after it; sets game_pid, started (wall
# clock, seconds) and seen_ns (when the title page appeared).
start_game() {
  local driver=$1
  shift
  exec 4< <(exec "$watcher")
  local ready
  read -r ready <&4
  [ "$ready" = ready ] || { echo "the picture watcher did not start"; exit 1; }
  started=$EPOCHREALTIME
  env ALSOFT_DRIVERS="$driver" "$@" "$game" &
  game_pid=$!
  read -r seen_ns <&4 || { echo "the title page did not appear"; exit 1; }
}

# --- 1. Start-up -----------------------------------------------------------
start_server 640x400x24
echo "start-up in a 640 x 400 X server (null audio driver), $starts starts:"
times=()
for ((run = 1; run <= starts; ++run)); do
  marks="$scratch/marks.$run"
  start_game null TERRIVOX_STARTUP_PROBE="$marks" LD_PRELOAD="$probe"
  times+=("$(awk -v started="$started" -v seen="$seen_ns" 'BEGIN { printf "%.0f", seen / 1e6 - started * 1e3 }')")
  echo "$seen_ns title page on screen" >> "$marks"
  echo "${started/./} process started" | sed 's/ /000 /' >> "$marks"  # microseconds to nanoseconds
  kill "$game_pid"
  wait "$game_pid" 2>/dev/null || true
  game_pid=
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
median=${sorted[$(((${#sorted[@]} - 1) / 2))]}
echo "  title page on screen: median $median ms after the start (min ${sorted[0]}, max ${sorted[-1]}; runs: ${times[*]})"
# The breakdown of the run with the median time.
for ((run = 1; run <= starts; ++run)); do
  [ "${times[$((run - 1))]}" = "$median" ] && break
done
echo "  where the time goes (run $run; milliseconds since the start, and since the previous step):"
sort -n "$scratch/marks.$run" | awk '
  NR == 1 { start = $1; last = $1 }
  { step = $0; sub(/^[0-9]+ /, "", step)
    printf "  %8.1f  %+7.1f  %s\n", ($1 - start) / 1e6, ($1 - last) / 1e6, step; last = $1 }'
stop_all

# --- 2. Idle ----------------------------------------------------------------
ticks=$(getconf CLK_TCK)
# "tid name ticks" for every thread of the game.
thread_ticks() {
  local task
  for task in /proc/"$game_pid"/task/*; do
    [ -r "$task/stat" ] || continue
    printf '%s %s %s\n' "${task##*/}" "$(tr ' ' '_' < "$task/comm")" \
      "$(awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "$task/stat")"
  done
}
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
# CPU of the game, of each of its threads and of the X server over the
# measure, as percent of one core.
measure() {
  local before_threads game_before xvfb_before
  before_threads=$(thread_ticks)
  game_before=$(cpu_ticks "$game_pid")
  xvfb_before=$(cpu_ticks "$xvfb")
  sleep "$idle_seconds"
  awk -v place="$1" -v game=$(($(cpu_ticks "$game_pid") - game_before)) \
      -v server=$(($(cpu_ticks "$xvfb") - xvfb_before)) -v hz="$ticks" -v seconds="$idle_seconds" 'BEGIN {
    printf "  %s: game %.2f%% of one core, X server %.2f%%, over %d s\n", place,
           100 * game / hz / seconds, 100 * server / hz / seconds, seconds
  }'
  thread_ticks | awk -v hz="$ticks" -v seconds="$idle_seconds" -v before="$before_threads" 'BEGIN {
      n = split(before, lines, "\n")
      for (i = 1; i <= n; ++i) { split(lines[i], f, " "); was[f[1]] = f[3] }
    }
    { used = $3 - ($1 in was ? was[$1] : 0)
      printf "    thread %-7s %-16s %.2f%%\n", $1, $2, 100 * used / hz / seconds }'
}

for driver in null wave; do
  start_server 1280x1024x24
  extra=()
  if [ "$driver" = wave ]; then
    printf '[general]\nsample-type = int16\nchannels = stereo\nfrequency = 44100\n[wave]\nfile = %s\n' \
      "$scratch/out.wav" > "$scratch/alsoft.conf"
    extra=(ALSOFT_CONF="$scratch/alsoft.conf")
  fi
  start_game "$driver" "${extra[@]}"
  echo "idle in a 1280 x 1024 X server, audio driver $driver (title page on screen" \
    "$(awk -v started="$started" -v seen="$seen_ns" 'BEGIN { printf "%.0f", seen / 1e6 - started * 1e3 }') ms after the start):"
  sleep 3   # full screen, the title page settled
  measure "waiting at the title page"
  xdotool key space   # the pointer rests in the middle of the screen: the key goes to the game
  sleep 1
  xdotool key n       # no instructions: the battle board, the close-up viewer on
  sleep 3
  measure "waiting at the battle board, viewer on"
  peak_kb=$(awk '/VmHWM/ {print $2}' "/proc/$game_pid/status")
  awk -v kb="$peak_kb" 'BEGIN { printf "  peak resident memory: %.1f MiB\n", kb / 1024 }'
  stop_all
done
