// The keyboard fuzz target's cases (its seeds and every sequence it ever
// found at fault), replayed with all their checks on a headless machine.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/keyboard_sequence.h"

namespace terrivox {
namespace {

TEST(KeyboardCases, EverySequenceKeepsTheKeyboardsPromises) {
  std::vector<std::filesystem::path> cases;
  for (const auto& entry : std::filesystem::directory_iterator(TERRIVOX_KEYBOARD_CASES)) {
    cases.push_back(entry.path());
  }
  std::sort(cases.begin(), cases.end());
  ASSERT_GE(cases.size(), 5u) << "the cases folder lost its seeds";
  for (const std::filesystem::path& path : cases) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    EXPECT_EQ(fuzz::PlayKeyboardSequence(bytes.data(), bytes.size()), "") << path.filename();
  }
}

}  // namespace
}  // namespace terrivox
