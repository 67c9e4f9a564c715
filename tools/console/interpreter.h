#pragma once
// The console's line interpreter: parses a line, runs its operation on the
// console's headless machine and writes what the line prints. Shared by the
// console itself, its tests and its fuzz target.
//
// - A line that leaves a runtime error pending prints `error N: MESSAGE`,
//   then the error dialog runs, answered Yes: the error is cleared, or, for
//   the dialog's critical numbers (300 to 313), the program ends.
// - An operation that waits for a key that cannot come (none is queued, or
//   the program is paused) is abandoned with a message; keys it had read are
//   printed first.
// - The program ends when an operation ends it, when a critical error ends
//   the process, when a key asks for the end (Break, Ctrl+Scroll Lock,
//   Alt+F4), or when memory runs out: the interpreter prints `program ended
//   with status N` and runs nothing more.

#include <ostream>
#include <string_view>

#include "console.h"

namespace terrivox {
class HeadlessMachine;
}

namespace terrivox::console {

// The operations of the machine's subsystems.
void RegisterMachineCommands(CommandTable& table);

class Interpreter {
 public:
  // The machine's calling thread must be its program thread
  // (HeadlessMachine::AdoptCallingThread).
  Interpreter(HeadlessMachine& machine, const CommandTable& table);

  // Runs one line; false once the program has ended.
  bool RunLine(std::string_view text, std::ostream& out);
  bool Ended() const { return ended_; }

 private:
  void RunOperation(const Command& command, const std::string& name, std::vector<Argument> arguments,
                    std::ostream& out);
  void ReportPendingError(std::ostream& out);
  void End(std::ostream& out);

  HeadlessMachine& machine_;
  const CommandTable& table_;
  ArrayStore arrays_;
  std::size_t number_ = 0;
  bool ended_ = false;
};

}  // namespace terrivox::console
