#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the unit tests, the
# end-to-end tests in a real X server, and the unit tests again under
# AddressSanitizer with UndefinedBehaviorSanitizer and under ThreadSanitizer.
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

# Unit and end-to-end tests (the end-to-end tests start their own Xvfb).
run_suite "build" build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite "unit and end-to-end tests" ctest --test-dir build --output-on-failure -j"$jobs"

# Sanitizer builds of the unit tests.
run_suite "build with address and undefined-behaviour sanitizers" \
  build build-asan -DTERRIVOX_SANITIZE="address;undefined" -DTERRIVOX_BENCHMARKS=OFF
run_suite "unit tests under address and undefined-behaviour sanitizers" \
  env ASAN_OPTIONS=detect_leaks=1 build-asan/tests/terrivox_tests --gtest_brief=1
run_suite "build with thread sanitizer" \
  build build-tsan -DTERRIVOX_SANITIZE=thread -DTERRIVOX_BENCHMARKS=OFF
run_suite "unit tests under thread sanitizer" \
  setarch "$(uname -m)" -R build-tsan/tests/terrivox_tests --gtest_brief=1

echo
if [ "$failed" -gt 0 ]; then
  printf 'failed: %s\n' "${failures[@]}"
fi
echo "suites: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
