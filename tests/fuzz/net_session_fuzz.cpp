// libFuzzer target: what the other machine does after a valid hello (well-
// formed messages, its link's end), against a hosting network session on a
// fresh headless machine that plays the game (net_session_run.h says what is
// checked); a broken promise aborts with its description.
//
// Build and run: scripts/run-fuzz.sh [seconds]; the corpus in
// tests/fuzz/corpus/net_session is replayed by the unit tests.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "net_session_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string broken = terrivox::fuzz::CheckNetSession(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "network session check failed: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
