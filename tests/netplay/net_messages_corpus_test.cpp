// The network play's fuzz corpora (their seeds, every input a run kept and
// the cases found at fault), replayed with all the fuzz targets' checks:
// the message reader's streams and the session's scripts.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "fuzz/net_message_stream.h"
#include "fuzz/net_session_run.h"

namespace terrivox {
namespace {

using Check = std::function<std::string(const std::uint8_t* data, std::size_t size)>;

void ReplayCorpus(const char* folder, const Check& check) {
  std::vector<std::filesystem::path> inputs;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) inputs.push_back(entry.path());
  std::sort(inputs.begin(), inputs.end());
  ASSERT_GE(inputs.size(), 10u) << "the corpus lost its seeds";
  for (const std::filesystem::path& path : inputs) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    EXPECT_EQ(check(bytes.data(), bytes.size()), "") << path.filename();
  }
}

TEST(NetMessagesCorpus, EveryStreamKeepsTheReadersPromises) {
  ReplayCorpus(TERRIVOX_NET_MESSAGES_CORPUS, fuzz::CheckNetMessageStream);
}

TEST(NetSessionCorpus, EveryScriptKeepsTheSessionsPromises) {
  ReplayCorpus(TERRIVOX_NET_SESSION_CORPUS, fuzz::CheckNetSession);
}

}  // namespace
}  // namespace terrivox
