// libFuzzer target: arbitrary scripts for the developer console's line
// interpreter, each on a fresh headless machine (manual clock, recording
// audio stand-in). Besides the sanitizers, the run aborts when a line leaves
// the machine in a state no script may reach (console_input.cpp).
//
// Build and run: scripts/run-fuzz.sh [seconds]. The inputs it keeps live in
// tests/fuzz/corpus/console_lines and run in the unit tests.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/console_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  terrivox::testing::RunConsoleScript(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
