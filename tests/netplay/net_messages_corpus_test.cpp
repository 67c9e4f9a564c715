// The message reader's fuzz corpus (its seeds and every input a run kept),
// replayed with all the fuzz target's checks.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/net_message_stream.h"

namespace terrivox {
namespace {

TEST(NetMessagesCorpus, EveryStreamKeepsTheReadersPromises) {
  std::vector<std::filesystem::path> inputs;
  for (const auto& entry : std::filesystem::directory_iterator(TERRIVOX_NET_MESSAGES_CORPUS)) {
    inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  ASSERT_GE(inputs.size(), 10u) << "the corpus lost its seeds";
  for (const std::filesystem::path& path : inputs) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    EXPECT_EQ(fuzz::CheckNetMessageStream(bytes.data(), bytes.size()), "") << path.filename();
  }
}

}  // namespace
}  // namespace terrivox
