#pragma once
// One console script run on a fresh headless machine, as the console's fuzz
// target and its regression corpus run them: every line goes through the
// console's interpreter, and after each line the machine is checked for
// states no script may reach. A violation aborts with a message on
// standard error (the fuzzer records the input; a test fails).

#include <cstdint>
#include <string>
#include <string_view>

namespace terrivox::testing {

// Manual-clock time a script may spend in all (program-thread sleeps) before
// its machine is stopped: a wait of 24 days is legal, but not worth running.
constexpr std::uint64_t kScriptTimeBudgetMilliseconds = 600'000;

// Runs the script; answers what it printed.
std::string RunConsoleScript(std::string_view script);

}  // namespace terrivox::testing
