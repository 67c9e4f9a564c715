#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the unit tests, the
# end-to-end tests in a real X server, short forms of the stress scripts
# (closes at any moment, a key flood with long play), installing (cmake --install and the
# Debian package), and the unit tests again under AddressSanitizer with
# UndefinedBehaviorSanitizer and under ThreadSanitizer. The unit tests replay
# the console fuzz target's kept inputs (tests/fuzz/corpus/console_lines) in
# the plain and the address-sanitizer builds.
#
# Each build folder is configured with every option it needs, whatever an
# earlier configuration left in it (scripts/run.sh builds in build-game/).
# A suite that runs no test fails, and so does one whose build failed.
#
# A test suite that passed before with the very same sources, this script
# and the same installed packages is not run again (the builds always are):
# it says so, and the table at the end marks it. --all runs every suite.
set -uo pipefail
cd "$(dirname "$0")/.."

rerun_all=0
case "${1:-}" in
  --all) rerun_all=1 ;;
  "") ;;
  *)
    echo "usage: $0 [--all]" >&2
    exit 2
    ;;
esac

scripts/install-deps.sh test || exit 1

jobs=$(nproc)

# Compiler caching: ccache (installed above) keeps every object it compiled,
# so that a tree built again from the same sources, in this clone or
# another, takes the objects instead of compiling them. Paths under the
# repository are hashed relative to it (CCACHE_BASEDIR) and the build
# folder's own path is left out (CCACHE_NOHASHDIR), so clones at other paths
# share the objects; the precompiled headers are cached too (CCACHE_SLOPPINESS:
# the sources use no __DATE__ or __TIME__). The cache is ccache's own
# (CCACHE_DIR, by default ~/.cache/ccache); each setting given in the
# environment is kept.
launcher=(-DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER=)
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
  export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
  export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
fi
passed=0
failed=0
failures=()

# The end's table: a line per build and per suite, with its wall-clock time
# and the CPU time of everything it started (user and system).
summary=()
# note_time NAME WALL USER SYSTEM [REMARK]
note_time() {
  summary+=("$(printf '%6s s  (CPU %5s s user, %4s s system)  %s%s' "$2" "$3" "$4" "$1" "${5:+ ($5)}")")
}

# Runs a suite and says how long it took: wall-clock time, and the CPU time
# of everything it started.
run_suite() {
  local name=$1
  shift
  echo "=== $name"
  local status=0 times
  times=$(mktemp)
  # The command's own error output goes where the script's goes (9); the
  # time's goes to the file.
  { time { "$@" 2>&9 9>&- || status=$?; }; } 2>"$times"
  local wall user system
  read -r wall user system <"$times"
  rm -f "$times"
  echo "--- $name: $wall s (CPU: $user s user, $system s system)"
  note_time "$name" "$wall" "$user" "$system"
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    failures+=("$name")
  fi
}
TIMEFORMAT='%0R %0U %0S'
exec 9>&2

# What the suites' results depend on, as one hash: the commit, every change
# to it (this script's too) and every file not yet in git, the installed
# packages, the kernel and the sanitizer options. Empty outside a git
# checkout: then every suite runs.
sources_state() {
  git rev-parse --is-inside-work-tree >/dev/null 2>&1 || return 0
  {
    git rev-parse HEAD
    git diff HEAD --binary
    git ls-files -z --others --exclude-standard | xargs -0 -r sha256sum
    dpkg-query -W -f='${db:Status-Abbrev} ${Package} ${Version}\n' | grep '^ii'
    uname -srm
    env | grep -E '^(ASAN|TSAN|UBSAN|LSAN)_OPTIONS=' | sort
  } | sha256sum | cut -d' ' -f1
}
# A suite's pass is kept as a file in build/passed/, holding the state.
passes=build/passed
pass_file() { echo "$passes/$(printf '%s' "$1" | sha256sum | cut -c1-16)"; }

# test_suite NAME COMMAND...: run_suite, unless the suite passed before with
# the same state (and the trees it needs built this time).
test_suite() {
  local name=$1 pass
  pass=$(pass_file "$name")
  if [ "$rerun_all" -eq 0 ] && [ -n "$state" ] && [ "$(cat "$pass" 2>/dev/null)" = "$state" ] && needs_built "${@:2}"; then
    echo "=== $name"
    echo "--- $name: passed before with the same sources; not run again (--all runs it)"
    note_time "$name" 0 0 0 "passed before with the same sources, not run again"
    passed=$((passed + 1))
    return 0
  fi
  rm -f "$pass"
  local before=$failed
  run_suite "$@"
  if [ "$failed" -eq "$before" ] && [ -n "$state" ]; then
    mkdir -p "$passes"
    echo "$state" >"$pass"
  fi
}

# needs_built [needs DIR]... COMMAND: whether every tree named is built.
needs_built() {
  while [ "${1:-}" = needs ]; do
    [ -n "${built[$2]:-}" ] || return 1
    shift 2
  done
}

# The build folders whose build succeeded.
declare -A built

# build DIR [CMAKE_OPTION...] [-- TARGET...]: configures and builds, all or
# only the targets named, keeping the output in DIR/build.log; shows its end
# if the build fails.
build() {
  local dir=$1
  shift
  local options=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    options+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  mkdir -p "$dir"
  local log=$dir/build.log
  if cmake -S . -B "$dir" "${options[@]}" >"$log" 2>&1 &&
    cmake --build "$dir" -j"$jobs" "${targets[@]}" >>"$log" 2>&1; then
    built[$dir]=1
    return 0
  fi
  echo "the build failed; the end of $log:"
  tail -n 40 "$log"
  return 1
}

# A sanitizer tree builds in the background at the lowest priority while the
# suites before it run (they wait for windows and sound more than they
# compute, and keep the processor whenever they need it); its suite waits
# for it. The second tree starts as soon as the first is built (--after),
# not when the first tree's suites are done: the processor the suites leave
# goes to building all the time.
# start_build [--after DIR] DIR BUILD-ARGUMENTS...; finish_build DIR.
declare -A build_jobs
start_build() {
  local after=
  if [ "$1" = --after ]; then
    after=$2
    shift 2
  fi
  local dir=$1
  mkdir -p "$dir"
  rm -f "$dir/build.time" "$dir/build.status"
  (
    renice -n 19 -p "$BASHPID" >/dev/null
    if [ -n "$after" ]; then
      while [ ! -e "$after/build.status" ]; do sleep 1; done
    fi
    exec 9>&2
    status=0
    { time { build "$@" 2>&9 9>&- || status=$?; }; } 2>"$dir/build.time"
    echo "$status" >"$dir/build.status"
    exit "$status"
  ) >"$dir/build.out" 2>&1 &
  build_jobs[$dir]=$!
}
# The suite that waits for a background build counts only the wait; the
# build's own time goes into the table as well.
finish_build() {
  local status=0 wall user system
  wait "${build_jobs[$1]}" || status=$?
  unset "build_jobs[$1]"
  cat "$1/build.out"
  if read -r wall user system <"$1/build.time"; then
    echo "built in $wall s (CPU: $user s user, $system s system), in the background"
    note_time "build in $1/, in the background" "$wall" "$user" "$system"
  fi
  [ "$status" -eq 0 ] && built[$1]=1
  return "$status"
}

# A background build still running when this script ends goes with it.
# stop_tree PID: the process and its descendants, each stopped before its
# children are looked up, so that none starts another meanwhile.
stop_tree() {
  kill -STOP "$1" 2>/dev/null || return 0
  local child
  for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do stop_tree "$child"; done
  kill -KILL "$1" 2>/dev/null
}
stop_builds() {
  local dir
  for dir in "${!build_jobs[@]}"; do stop_tree "${build_jobs[$dir]}"; done
}
trap stop_builds EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# needs DIR COMMAND...: runs the command when DIR built; otherwise says so
# and fails, rather than letting the command fail for want of its programs.
needs() {
  local dir=$1
  shift
  if [ -z "${built[$dir]:-}" ]; then
    echo "not run: the build in $dir/ failed (its suite above shows why)"
    return 1
  fi
  "$@"
}

# google_tests [COMMAND...] -- PROGRAM...: runs each Google Test program
# briefly (through the command, such as with_display, when given) and fails
# when one fails or runs no test. (This Google Test has no
# --gtest_fail_if_no_test: the count comes from its summary line.)
google_tests() {
  local through=()
  while [ "$1" != -- ]; do
    through+=("$1")
    shift
  done
  shift
  local program output status ran
  for program in "$@"; do
    output=$(mktemp)
    "${through[@]}" "$program" --gtest_brief=1 2>&1 | tee "$output"
    status=${PIPESTATUS[0]}
    ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\{0,1\} from .* ran\..*/\1/p' "$output" | tail -n 1)
    rm -f "$output"
    [ "$status" -eq 0 ] || return "$status"
    if [ "${ran:-0}" -eq 0 ]; then
      echo "$program ran no test"
      return 1
    fi
  done
}

# The unit tests of the X11 layers need a display: they get a private Xvfb.
# The end-to-end tests start an Xvfb of their own for each test.
with_display() { xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"; }

state=$(sources_state)
run_suite "includes follow the layers" scripts/check-includes.sh
# Sanitizer builds: the unit tests, and the real program end to end.
# Mesa's software OpenGL, libX11 and freeglut are not built with the thread
# sanitizer; tests/e2e/tsan.supp names what it cannot see into.
# Only the test programs and what they run are built, at -O1 with line
# tables only: enough for the sanitizers' reports, much less to compile.
export ASAN_OPTIONS=detect_leaks=1
export TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/e2e/tsan.supp"
# Every option each tree needs, named: a tree configured before (by hand or
# by another command) keeps whatever its cache holds otherwise.
plain_build=("${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTERRIVOX_TESTS=ON -DTERRIVOX_BENCHMARKS=ON
  -DTERRIVOX_WERROR=ON -DTERRIVOX_SANITIZE= -DTERRIVOX_FUZZ=OFF)
sanitizer_build=("${launcher[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g1 -DNDEBUG"
  -DCMAKE_C_FLAGS_RELEASE="-O1 -g1 -DNDEBUG" -DTERRIVOX_TESTS=ON -DTERRIVOX_BENCHMARKS=OFF
  -DTERRIVOX_WERROR=OFF -DTERRIVOX_FUZZ=OFF)
sanitizer_targets=(terrivox_tests terrivox_desktop_tests terrivox_e2e_tests terrivox_audio_e2e_tests terrivox_net_tests
  terrivox-error-probe)
# ThreadSanitizer's programs run without address-space randomisation, whose
# layouts it may not know.
without_aslr=(setarch "$(uname -m)" -R)

# Warnings fail this build: the code is kept free of them.
run_suite "build" build build "${plain_build[@]}"
run_suite "headless programs link no host library" needs build scripts/check-links.sh build
start_build build-tsan -DTERRIVOX_SANITIZE=thread "${sanitizer_build[@]}" -- "${sanitizer_targets[@]}"
start_build --after build-tsan build-asan -DTERRIVOX_SANITIZE="address;undefined" "${sanitizer_build[@]}" -- \
  "${sanitizer_targets[@]}"
# One at a time: the X11 unit tests share the one display.
test_suite "unit and end-to-end tests" \
  needs build with_display ctest --test-dir build --output-on-failure --no-tests=error
# Short forms of the stress scripts (the long forms are in the README): the
# close request at drawn moments, and a key flood with a little long play.
test_suite "closes at any moment" needs build tests/e2e/close_anytime.sh build 10 1
test_suite "key flood and long play, short form" needs build tests/e2e/key_flood.sh build 5000 2000 1
# A network host against wrong codes and versions, broken frames, garbage and silence.
test_suite "hostile network peers" needs build tests/net/hostile_peer.sh build
# cmake --install and the Debian package, installed and started (apt-get: root or sudo).
test_suite "installing and the Debian package" needs build tests/e2e/package_e2e.sh build

run_suite "build with thread sanitizer" finish_build build-tsan
test_suite "unit tests under thread sanitizer" \
  needs build-tsan google_tests with_display "${without_aslr[@]}" -- build-tsan/tests/terrivox_tests \
  build-tsan/tests/terrivox_desktop_tests
test_suite "end-to-end tests under thread sanitizer" \
  needs build-tsan google_tests "${without_aslr[@]}" -- build-tsan/tests/terrivox_e2e_tests \
  build-tsan/tests/terrivox_audio_e2e_tests build-tsan/tests/terrivox_net_tests
test_suite "closes at any moment under thread sanitizer" \
  needs build needs build-tsan tests/e2e/close_anytime.sh build-tsan 4 3

run_suite "build with address and undefined-behaviour sanitizers" finish_build build-asan
test_suite "unit tests under address and undefined-behaviour sanitizers" \
  needs build-asan google_tests with_display -- build-asan/tests/terrivox_tests build-asan/tests/terrivox_desktop_tests
test_suite "end-to-end tests under address and undefined-behaviour sanitizers" \
  needs build-asan google_tests -- build-asan/tests/terrivox_e2e_tests build-asan/tests/terrivox_audio_e2e_tests \
  build-asan/tests/terrivox_net_tests
test_suite "closes at any moment under address and undefined-behaviour sanitizers" \
  needs build needs build-asan tests/e2e/close_anytime.sh build-asan 4 2

# The browser edition (scripts/test-web.sh builds in build-web-node/ and
# build-web/): its unit tests under node, every regression recording with the
# desktop's page hashes among them.
run_suite "browser edition: unit tests under node" scripts/test-web.sh unit

echo
echo "Times (wall-clock, and the CPU time of what each started):"
printf '  %s\n' "${summary[@]}"
echo
if [ "$failed" -gt 0 ]; then
  printf 'failed: %s\n' "${failures[@]}"
fi
echo "suites: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
