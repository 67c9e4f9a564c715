#!/usr/bin/env bash
# The real program's command line, with no display: --help and --version
# answer on standard output with status 0, an unknown option is one line and
# the usage on standard error with status 2, all before any window opens;
# a bad value of --computer likewise, and --replay of a pipe, a device or a
# folder at once; --no-sound plays to the silent output whatever driver the environment
# names (so the start goes on to the window, which fails for want of a
# display: status 1, not the missing audio device's 111).
#
#   tests/e2e/options_e2e.sh TERRIVOX VERSION
set -uo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 TERRIVOX VERSION" >&2
  exit 2
fi
program=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# run NAME EXPECTED-STATUS ENVIRONMENT-CHANGE... -- ARGUMENT...: runs the
# program without a display; its output in $scratch/NAME.out and .err.
run() {
  local name=$1 expected=$2
  shift 2
  local environment=()
  while [ "$1" != -- ]; do
    environment+=("$1")
    shift
  done
  shift
  local status=0
  timeout "${limit:-15}" env -u DISPLAY "${environment[@]}" "$program" "$@" >"$scratch/$name.out" 2>"$scratch/$name.err" ||
    status=$?
  if [ "$status" -ne "$expected" ]; then
    echo "$name: status $status, expected $expected; standard error:"
    cat "$scratch/$name.err"
    failures=$((failures + 1))
  fi
}

# expect NAME WHAT ACTUAL EXPECTED
expect() {
  if [ "$3" != "$4" ]; then
    printf '%s: %s is\n%s\n--- expected\n%s\n' "$1" "$2" "$3" "$4"
    failures=$((failures + 1))
  fi
}

run help 0 -- --help
usage=$(cat "$scratch/help.out")
expect help "the first line" "$(head -n 1 <<<"$usage")" "Usage: terrivox [OPTION]..."
for option in --computer --no-sound --help --version; do
  grep -q -- "^  $option " <<<"$usage" || {
    echo "help: $option is not in the usage"
    failures=$((failures + 1))
  }
done
expect help "standard error" "$(cat "$scratch/help.err")" ""

run version 0 -- --version
expect version "standard output" "$(cat "$scratch/version.out")" "terrivox $version"
expect version "standard error" "$(cat "$scratch/version.err")" ""

run unknown 2 -- --no-sound --bogus
expect unknown "standard error" "$(cat "$scratch/unknown.err")" "terrivox: unknown option '--bogus'
$usage"
expect unknown "standard output" "$(cat "$scratch/unknown.out")" ""

run computer-side 2 -- --computer blue
expect computer-side "standard error" "$(cat "$scratch/computer-side.err")" "terrivox: option '--computer' takes red, green or both, not 'blue'
$usage"
run computer-alone 2 -- --computer
expect computer-alone "standard error" "$(head -n 1 "$scratch/computer-alone.err")" "terrivox: option '--computer' needs SIDE"

run no-sound 1 ALSOFT_DRIVERS=no-such-driver -- --no-sound
expect no-sound "standard error" "$(grep '^terrivox: ' "$scratch/no-sound.err" | grep -c window)" 1

# A recording to play that is no regular file is refused at once, in one
# line naming it: a pipe with no writer (which an ordinary open waits on for
# ever), a device that never ends, a folder. (5 s finds a hang; the answer
# comes in milliseconds.)
mkfifo "$scratch/pipe.replay"
mkdir "$scratch/folder.replay"
for path in "$scratch/pipe.replay" /dev/zero "$scratch/folder.replay"; do
  limit=5 run replay-path 2 -- --replay "$path"
  case $path in
    *folder*) why="a folder, not a recording" ;;
    *) why="not a regular file (a pipe, a device or a socket)" ;;
  esac
  expect "replay $path" "standard error" "$(cat "$scratch/replay-path.err")" "terrivox: $path: $why"
done

if [ "$failures" -gt 0 ]; then
  echo "options: $failures failed"
  exit 1
fi
echo "options: help, version, an unknown option, --computer's values, --no-sound and --replay of no file as they should be"
