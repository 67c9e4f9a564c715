// The inputs the console's fuzz target has kept (tests/fuzz/corpus), run
// through the same harness as the fuzzer, so that the plain build and the
// address and undefined-behaviour sanitizer build of the tests replay them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/console_input.h"

namespace terrivox {
namespace {

TEST(ConsoleFuzzCorpus, EveryKeptInputRunsCleanly) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "each script runs on one thread: nothing for the thread sanitizer to find, and its "
                  "instrumented machine start-ups would take minutes";
#endif
  std::size_t inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TERRIVOX_CONSOLE_CORPUS)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string script((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(entry.path().filename().string());
    testing::RunConsoleScript(script);  // aborts with a message on a state no script may reach
    ++inputs;
  }
  EXPECT_GE(inputs, 10u) << "the corpus is missing from " << TERRIVOX_CONSOLE_CORPUS;
}

}  // namespace
}  // namespace terrivox
