#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UBSan in
# build-fuzz/ and runs each of them for a while, one after the other.
# Usage: scripts/run-fuzz.sh [seconds per target, default 300] [extra libFuzzer options...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh fuzz

seconds="${1:-300}"
shift || true

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DTERRIVOX_FUZZ=ON -DTERRIVOX_SANITIZE="address;undefined" \
  -DTERRIVOX_TESTS=OFF -DTERRIVOX_BENCHMARKS=OFF >/dev/null
cmake --build build-fuzz -j2 --target format_using_fuzz
cmake --build build-fuzz -j2 --target console_lines_fuzz

corpus=build-fuzz/corpus/format_using
mkdir -p "$corpus"
# Seeds: the game's picture with a single, and a few other fields.
seed() { printf "$1" >"$corpus/seed-$2"; }
seed '\x00\x9a\x99\x35\x42\x00\x00\x00\x00\x00\x00###.#' game
seed '\x01\x00\x00\x00\x00\x00\x00\xf0\x3f\x00\x00+#,###.##-' separators
seed '\x02\x00\x00\x00\x00\x00\x00\xf0\x3f\x00\x00**$##.##^^^^^' exponent
seed '\x06\x05\x00\x00\x00\x00\x00\x00\x00\x00\x00[&] [!] [\\  \\] _#' strings

./build-fuzz/tests/fuzz/format_using_fuzz -max_total_time="$seconds" -timeout=5 -max_len=256 \
  -dict=tests/fuzz/format_picture.dict -print_final_stats=1 "$@" "$corpus"

# The console's line interpreter. New inputs go to build-fuzz/corpus; the
# kept regression corpus in the repository seeds the run. To keep what a run
# found, merge it into the repository's corpus (only inputs that reach a
# code edge none of the kept ones reaches are copied: -use_counters=0 leaves
# out the hit counts, which would keep nearly every input):
#   build-fuzz/tests/fuzz/console_lines_fuzz -merge=1 -use_counters=0 tests/fuzz/corpus/console_lines build-fuzz/corpus/console_lines
console_corpus=build-fuzz/corpus/console_lines
mkdir -p "$console_corpus"
./build-fuzz/tests/fuzz/console_lines_fuzz -max_total_time="$seconds" -timeout=30 -max_len=512 \
  -dict=tests/fuzz/console_lines.dict -print_final_stats=1 "$@" "$console_corpus" tests/fuzz/corpus/console_lines

# The keyboard: key presses and releases into the keyboard buffer and flags.
# Seeds and every case found at fault live in tests/fuzz/keyboard_cases (the
# unit tests replay them); a new finding is written to build-fuzz/findings/.
cmake --build build-fuzz -j2 --target keyboard_fuzz
corpus=build-fuzz/corpus/keyboard
mkdir -p "$corpus" build-fuzz/findings
cp tests/fuzz/keyboard_cases/* "$corpus"/
./build-fuzz/tests/fuzz/keyboard_fuzz -max_total_time="$seconds" -timeout=5 -max_len=512 \
  -artifact_prefix=build-fuzz/findings/keyboard- -print_final_stats=1 "$@" "$corpus"

# Replay files. The kept corpus in tests/fuzz/corpus/replay_files seeds the
# run and runs in the unit tests; to keep what a run found:
#   build-fuzz/tests/fuzz/replay_file_fuzz -merge=1 -use_counters=0 tests/fuzz/corpus/replay_files build-fuzz/corpus/replay_files
cmake --build build-fuzz -j2 --target replay_file_fuzz
replay_corpus=build-fuzz/corpus/replay_files
mkdir -p "$replay_corpus" build-fuzz/findings
./build-fuzz/tests/fuzz/replay_file_fuzz -max_total_time="$seconds" -timeout=10 -max_len=4096 -rss_limit_mb=4096 \
  -dict=tests/fuzz/replay_file.dict -artifact_prefix=build-fuzz/findings/replay- -print_final_stats=1 "$@" \
  "$replay_corpus" tests/fuzz/corpus/replay_files
# The network play's message reader: any stream a peer might send. The kept
# corpus (tests/fuzz/corpus/net_messages, replayed by the unit tests) seeds
# the run; to keep what a run found:
#   build-fuzz/tests/fuzz/net_messages_fuzz -merge=1 -use_counters=0 tests/fuzz/corpus/net_messages build-fuzz/corpus/net_messages
cmake --build build-fuzz -j2 --target net_messages_fuzz
net_corpus=build-fuzz/corpus/net_messages
mkdir -p "$net_corpus" build-fuzz/findings
./build-fuzz/tests/fuzz/net_messages_fuzz -max_total_time="$seconds" -timeout=5 -max_len=4096 \
  -artifact_prefix=build-fuzz/findings/net-messages- -print_final_stats=1 "$@" "$net_corpus" tests/fuzz/corpus/net_messages

# The network session after a valid hello: scripts of the other machine's
# well-formed messages against a hosting session on a headless machine. The
# kept corpus (tests/fuzz/corpus/net_session, replayed by the unit tests)
# seeds the run; to keep what a run found:
#   build-fuzz/tests/fuzz/net_session_fuzz -merge=1 tests/fuzz/corpus/net_session build-fuzz/corpus/net_session
cmake --build build-fuzz -j2 --target net_session_fuzz
session_corpus=build-fuzz/corpus/net_session
mkdir -p "$session_corpus" build-fuzz/findings
./build-fuzz/tests/fuzz/net_session_fuzz -max_total_time="$seconds" -timeout=10 -max_len=256 -len_control=10 \
  -artifact_prefix=build-fuzz/findings/net-session- -print_final_stats=1 "$@" "$session_corpus" tests/fuzz/corpus/net_session
