// libFuzzer target: arbitrary bytes as a replay file. Besides the
// sanitizers, the run aborts when the reader accepts an event it must
// refuse, reads a file differently once it is written again, or refuses one
// without a message naming its line (support/replay_input.cpp).
//
// Build and run: scripts/run-fuzz.sh [seconds]. The inputs it keeps live in
// tests/fuzz/corpus/replay_files and run in the unit tests.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/replay_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  terrivox::testing::CheckReplayReading(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
