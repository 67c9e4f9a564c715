#pragma once
// One console script run on a fresh headless machine, as the console's fuzz
// target and its regression corpus run them: every line goes through the
// console's interpreter, and after each line the machine is checked for
// states no script may reach. A violation aborts with a message on
// standard error (the fuzzer records the input; a test fails).

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace terrivox::console {
class Interpreter;
}

namespace terrivox::testing {

// Manual-clock time a script may spend in all (program-thread sleeps) before
// its machine is stopped: a wait of 24 days is legal, but not worth running.
constexpr std::uint64_t kScriptTimeBudgetMilliseconds = 600'000;

// Runs the script; answers what it printed.
std::string RunConsoleScript(std::string_view script);

// Runs the script on a fresh console machine (this thread its program
// thread) with the console's machine, game and replay operations; `atEnd`,
// when given, runs after the last line while the machine still stands, and
// may add to what was printed. Answers what was printed.
std::string RunOnFreshConsole(std::string_view script, const std::function<void(std::ostream&)>& atEnd = {});

// Runs the script's lines through the interpreter one at a time, until one
// ends the console; `afterLine`, when given, runs after each with its
// number (from 1).
void RunLines(console::Interpreter& interpreter, std::string_view script, std::ostream& out,
              const std::function<void(std::size_t)>& afterLine = {});

}  // namespace terrivox::testing
