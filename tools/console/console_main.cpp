// terrivox-console: reads runtime operations from standard input, one per
// line, and runs them on a headless machine. See the README for the syntax.

#include <iostream>
#include <string>

#include "console.h"
#include "frame/headless_machine.h"
#include "frame/run_state.h"
#include "frame/runtime_errors.h"
#include "platform/thread_unwind.h"

using namespace terrivox;
using namespace terrivox::console;

namespace {

void PrintHelp(const CommandTable& table) {
  for (const auto& [name, command] : table) {
    std::cout << name << (command.arguments[0] ? " " : "") << command.arguments << "\n";
  }
}

// Reports the error a line left pending and clears it, as the answer Yes would.
void ReportPendingError() {
  if (!ErrorPending()) return;
  const std::uint32_t number = PendingErrorNumber();
  std::cout << "error " << number << ": " << ErrorMessage(number) << "\n";
  ClearPendingError();
  EventPending.store(0);
}

}  // namespace

int main() {
  HeadlessMachine machine;
  machine.AdoptCallingThread();
  SetConsoleMachine(&machine);

  CommandTable table;
  RegisterFrameCommands(table);
  RegisterKeyboardCommands(table);
  RegisterScreenCommands(table);
  RegisterNumberCommands(table);
  RegisterSoundCommands(table);
  RegisterGameCommands(table);

  ArrayStore arrays;
  std::string text;
  for (std::size_t number = 1; std::getline(std::cin, text); ++number) {
    std::string name;
    std::vector<Argument> arguments;
    std::string problem;
    if (!ParseLine(text, &name, &arguments, &problem)) {
      std::cout << "line " << number << ": cannot parse '" << text << "': " << problem << "\n";
      continue;
    }
    if (name.empty() || name[0] == '#') continue;
    if (name == "Help") {
      PrintHelp(table);
      continue;
    }
    auto found = table.find(name);
    if (found == table.end()) {
      std::cout << "line " << number << ": unknown operation '" << name << "' (Help lists them)\n";
      continue;
    }
    std::string output;
    try {
      found->second.handler(Line(name, std::move(arguments), arrays), output);
    } catch (const UsageError& error) {
      std::cout << "line " << number << ": " << error.message << "\n";
      continue;
    } catch (const ThreadUnwind& unwind) {
      std::cout << output;
      if (unwind.reason == ThreadUnwind::Reason::KeyWait) {
        std::cout << "line " << number << ": " << name << " waits for a key, but none is queued\n";
        continue;
      }
      std::cout << "program ended with status " << machine.platform().ExitStatus().value_or(0) << "\n";
      return 0;
    }
    std::cout << output;
    ReportPendingError();
  }
  return 0;
}
