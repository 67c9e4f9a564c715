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

#include "headless/headless_machine.h"
#include "keyboard_sequence.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One machine for the whole run; each sequence resets the keyboard. This
  // thread is its program thread: a key wait unwinds instead of blocking.
  static terrivox::HeadlessMachine* const machine = [] {
    auto* created = new terrivox::HeadlessMachine;
    created->AdoptCallingThread();
    return created;
  }();
  (void)machine;
  const std::string broken = terrivox::fuzz::PlayKeyboardSequence(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "keyboard check failed: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
