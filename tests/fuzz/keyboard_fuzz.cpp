// libFuzzer target: arbitrary sequences of key presses and releases (any
// codes, any modifier masks, Pause, Break and the lock keys among them),
// focus changes and lock-state changes, with the program side reading keys,
// on a headless machine. See keyboard_sequence.h for the input's form and
// the checks; a broken check aborts with its description.
//
// Build and run: scripts/run-fuzz.sh [seconds]; the cases in
// tests/fuzz/keyboard_cases are replayed by the unit tests.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "keyboard_sequence.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Each sequence on a fresh machine of its own.
  const std::string broken = terrivox::fuzz::PlayKeyboardSequence(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "keyboard check failed: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
