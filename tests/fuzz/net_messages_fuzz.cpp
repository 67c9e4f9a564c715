// libFuzzer target: any byte stream a peer might send, through the network
// play's message reader (net_message_stream.h says what is checked); a
// broken promise aborts with its description.
//
// Build and run: scripts/run-fuzz.sh [seconds]; the corpus in
// tests/fuzz/corpus/net_messages is replayed by the unit tests.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "net_message_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string broken = terrivox::fuzz::CheckNetMessageStream(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "message reader check failed: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
