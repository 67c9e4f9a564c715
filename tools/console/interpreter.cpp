/*
 * Runs one console line at a time. RunLine parses it, skips blank lines and names starting with #,
 * and answers Help itself. It then looks up the operation, which RunOperation calls with the
 * interpreter's own array store. A problem with one line is printed with its number, and the loop
 * goes on. An unwind other than a key wait, or an end asked through the run-state flags, ends the
 * program, after which every call returns false at once.
 */
#include "interpreter.h"

#include "frame/error_dialog.h"
#include "frame/out_of_memory.h"
#include "frame/run_state.h"
#include "frame/runtime_errors.h"
#include "headless/headless_machine.h"
#include "platform/thread_unwind.h"

namespace terrivox::console {

namespace {

void PrintHelp(const CommandTable& table, std::ostream& out) {
  for (const auto& [name, command] : table) {
    // A space goes in only before a non-empty argument list, so an operation such as HideKeyLegend
    // prints alone.
    out << name << (command.arguments[0] ? " " : "") << command.arguments << "\n";
  }
}

bool EndAsked() {
  // Either flag being set ends the console once the current line has run.
  return EndRequested.load(std::memory_order_relaxed) != 0 || CloseRequests.load(std::memory_order_relaxed) != 0;
}

}  // namespace

void RegisterMachineCommands(CommandTable& table) {
  RegisterFrameCommands(table);
  RegisterKeyboardCommands(table);
  RegisterScreenCommands(table);
  RegisterNumberCommands(table);
  RegisterSoundCommands(table);
}

Interpreter::Interpreter(HeadlessMachine& machine, const CommandTable& table) : machine_(machine), table_(table) {}

bool Interpreter::RunLine(std::string_view text, std::ostream& out) {
  if (ended_) return false;
  // The count includes blank, comment and unparsable lines, so messages match the line's place in
  // the input.
  ++number_;
  std::string name;
  std::vector<Argument> arguments;
  std::string problem;
  if (!ParseLine(text, &name, &arguments, &problem)) {
    out << "line " << number_ << ": cannot parse '" << text << "': " << problem << "\n";
    return true;
  }
  if (name.empty() || name[0] == '#') return true;
  if (name == "Help") {
    PrintHelp(table_, out);
    return true;
  }
  auto found = table_.find(name);
  if (found == table_.end()) {
    out << "line " << number_ << ": unknown operation '" << name << "' (Help lists them)\n";
    return true;
  }
  // The refusal is checked before the operation starts, so one that reads keys or keeps time never
  // runs beside a game.
  if (std::string refusal; RefusedBesideGame(name, &refusal)) {
    out << "line " << number_ << ": " << refusal << "\n";
    return true;
  }
  try {
    RunOperation(found->second, name, std::move(arguments), out);
    // The pending error is reported only after the operation's own output has been written.
    ReportPendingError(out);
    if (EndAsked()) End(out);
  } catch (const ThreadUnwind&) {
    End(out);
  }
  return !ended_;
}

void Interpreter::RunOperation(const Command& command, const std::string& name, std::vector<Argument> arguments,
                               std::ostream& out) {
  std::string output;
  try {
    // The handler writes into output, not out: after a usage error nothing it wrote is printed,
    // while after an unwind its output is printed first.
    CatchMemoryExhaustion([&] { command.handler(Line(name, std::move(arguments), arrays_), output); });
  } catch (const UsageError& error) {
    out << "line " << number_ << ": " << error.message << "\n";
    return;
  } catch (const ThreadUnwind& unwind) {
    out << output;
    if (unwind.reason == ThreadUnwind::Reason::KeyWait) {
      // On the console's single thread no key can come while the operation waits.
      if ((Suspended.load(std::memory_order_relaxed) & 1) != 0) {
        out << "line " << number_ << ": " << name
            << " waits while the program is paused (KeyDown a key to resume it)\n";
      } else {
        out << "line " << number_ << ": " << name << " waits for a key, but none is queued\n";
      }
      // A key wait abandons only this operation; the next line runs as usual.
      return;
    }
    if (unwind.reason == ThreadUnwind::Reason::Teardown) {
      out << "line " << number_ << ": " << name << " has used up the machine's time\n";
    }
    // Any other unwind reaches RunLine, which ends the console.
    throw;
  }
  out << output;
}

// Reports the error a line left pending, then answers its dialog Yes.
void Interpreter::ReportPendingError(std::ostream& out) {
  if (!ErrorPending()) return;
  const std::uint32_t number = PendingErrorNumber();
  out << "error " << number << ": " << ErrorMessage(number) << "\n";
  EventPending.store(0);
  RunErrorDialog(static_cast<std::uint32_t>(number_));
}

void Interpreter::End(std::ostream& out) {
  // A program that ended without setting a status reports 0.
  out << "program ended with status " << machine_.platform().ExitStatus().value_or(0) << "\n";
  ended_ = true;
}

}  // namespace terrivox::console
