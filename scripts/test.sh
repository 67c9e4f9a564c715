#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the unit tests, the
# end-to-end tests in a real X server, short forms of the stress scripts
# (closes at any moment, a key flood with long play), installing (cmake --install and the
# Debian package), and the unit tests again under AddressSanitizer with
# UndefinedBehaviorSanitizer and under ThreadSanitizer. The unit tests replay
# the console fuzz target's kept inputs (tests/fuzz/corpus/console_lines) in
# the plain and the address-sanitizer builds.
set -uo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test || exit 1

jobs=$(nproc)
passed=0
failed=0
failures=()

run_suite() {
  local name=$1
  shift
  echo "=== $name"
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    failures+=("$name")
  fi
}

build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" "$@" >/dev/null && cmake --build "$dir" -j"$jobs" >/dev/null
}

# The unit tests of the X11 layers need a display: they get a private Xvfb.
# The end-to-end tests start an Xvfb of their own for each test.
with_display() { xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"; }

run_suite "includes follow the layers" scripts/check-includes.sh
run_suite "build" build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# One at a time: the X11 unit tests share the one display.
run_suite "unit and end-to-end tests" with_display ctest --test-dir build --output-on-failure
# Short forms of the stress scripts (the long forms are in the README): the
# close request at drawn moments, and a key flood with a little long play.
run_suite "closes at any moment" tests/e2e/close_anytime.sh build 10 1
run_suite "key flood and long play, short form" tests/e2e/key_flood.sh build 5000 2000 1
# cmake --install and the Debian package, installed and started (apt-get: root or sudo).
run_suite "installing and the Debian package" tests/e2e/package_e2e.sh build

# Sanitizer builds: the unit tests, and the real program end to end.
# Mesa's software OpenGL, libX11 and freeglut are not built with the thread
# sanitizer; tests/e2e/tsan.supp names what it cannot see into.
export ASAN_OPTIONS=detect_leaks=1
export TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/e2e/tsan.supp"
run_suite "build with address and undefined-behaviour sanitizers" \
  build build-asan -DTERRIVOX_SANITIZE="address;undefined" -DTERRIVOX_BENCHMARKS=OFF
run_suite "unit tests under address and undefined-behaviour sanitizers" \
  with_display build-asan/tests/terrivox_tests --gtest_brief=1
run_suite "end-to-end tests under address and undefined-behaviour sanitizers" \
  sh -c 'build-asan/tests/terrivox_e2e_tests --gtest_brief=1 && build-asan/tests/terrivox_audio_e2e_tests --gtest_brief=1'
run_suite "closes at any moment under address and undefined-behaviour sanitizers" \
  tests/e2e/close_anytime.sh build-asan 4 2
run_suite "build with thread sanitizer" \
  build build-tsan -DTERRIVOX_SANITIZE=thread -DTERRIVOX_BENCHMARKS=OFF
run_suite "unit tests under thread sanitizer" \
  with_display setarch "$(uname -m)" -R build-tsan/tests/terrivox_tests --gtest_brief=1
run_suite "end-to-end tests under thread sanitizer" \
  setarch "$(uname -m)" -R sh -c 'build-tsan/tests/terrivox_e2e_tests --gtest_brief=1 && build-tsan/tests/terrivox_audio_e2e_tests --gtest_brief=1'
run_suite "closes at any moment under thread sanitizer" tests/e2e/close_anytime.sh build-tsan 4 3

echo
if [ "$failed" -gt 0 ]; then
  printf 'failed: %s\n' "${failures[@]}"
fi
echo "suites: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
