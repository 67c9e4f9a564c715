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
set -uo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test || exit 1

jobs=$(nproc)
passed=0
failed=0
failures=()

# Runs a suite and says how long it took: wall-clock time, and the CPU time
# of everything it started.
run_suite() {
  local name=$1
  shift
  echo "=== $name"
  local status=0
  local TIMEFORMAT="--- $name: %0R s (CPU: %0U s user, %0S s system)"
  time { "$@" || status=$?; }
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    failures+=("$name")
  fi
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
# for it. start_build DIR BUILD-ARGUMENTS...; finish_build DIR.
declare -A build_jobs
start_build() {
  local dir=$1
  mkdir -p "$dir"
  (
    renice -n 19 -p "$BASHPID" >/dev/null
    TIMEFORMAT="built in %0R s (CPU: %0U s user, %0S s system)"
    time build "$@"
  ) >"$dir/build.out" 2>&1 &
  build_jobs[$dir]=$!
}
finish_build() {
  local status=0
  wait "${build_jobs[$1]}" || status=$?
  unset "build_jobs[$1]"
  cat "$1/build.out"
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
plain_build=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTERRIVOX_TESTS=ON -DTERRIVOX_BENCHMARKS=ON
  -DTERRIVOX_WERROR=ON -DTERRIVOX_SANITIZE= -DTERRIVOX_FUZZ=OFF)
sanitizer_build=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g1 -DNDEBUG"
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
# One at a time: the X11 unit tests share the one display.
run_suite "unit and end-to-end tests" \
  needs build with_display ctest --test-dir build --output-on-failure --no-tests=error
# Short forms of the stress scripts (the long forms are in the README): the
# close request at drawn moments, and a key flood with a little long play.
run_suite "closes at any moment" needs build tests/e2e/close_anytime.sh build 10 1
run_suite "key flood and long play, short form" needs build tests/e2e/key_flood.sh build 5000 2000 1
# A network host against wrong codes and versions, broken frames, garbage and silence.
run_suite "hostile network peers" needs build tests/net/hostile_peer.sh build
# cmake --install and the Debian package, installed and started (apt-get: root or sudo).
run_suite "installing and the Debian package" needs build tests/e2e/package_e2e.sh build

run_suite "build with thread sanitizer" finish_build build-tsan
start_build build-asan -DTERRIVOX_SANITIZE="address;undefined" "${sanitizer_build[@]}" -- "${sanitizer_targets[@]}"
run_suite "unit tests under thread sanitizer" \
  needs build-tsan google_tests with_display "${without_aslr[@]}" -- build-tsan/tests/terrivox_tests \
  build-tsan/tests/terrivox_desktop_tests
run_suite "end-to-end tests under thread sanitizer" \
  needs build-tsan google_tests "${without_aslr[@]}" -- build-tsan/tests/terrivox_e2e_tests \
  build-tsan/tests/terrivox_audio_e2e_tests build-tsan/tests/terrivox_net_tests
run_suite "closes at any moment under thread sanitizer" \
  needs build needs build-tsan tests/e2e/close_anytime.sh build-tsan 4 3

run_suite "build with address and undefined-behaviour sanitizers" finish_build build-asan
run_suite "unit tests under address and undefined-behaviour sanitizers" \
  needs build-asan google_tests with_display -- build-asan/tests/terrivox_tests build-asan/tests/terrivox_desktop_tests
run_suite "end-to-end tests under address and undefined-behaviour sanitizers" \
  needs build-asan google_tests -- build-asan/tests/terrivox_e2e_tests build-asan/tests/terrivox_audio_e2e_tests \
  build-asan/tests/terrivox_net_tests
run_suite "closes at any moment under address and undefined-behaviour sanitizers" \
  needs build needs build-asan tests/e2e/close_anytime.sh build-asan 4 2

# The browser edition (scripts/test-web.sh builds in build-web-node/ and
# build-web/): its unit tests under node, every regression recording with the
# desktop's page hashes among them.
run_suite "browser edition: unit tests under node" scripts/test-web.sh unit

echo
if [ "$failed" -gt 0 ]; then
  printf 'failed: %s\n' "${failures[@]}"
fi
echo "suites: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
