#pragma once
// terrivox-console: runs runtime operations, one per line, on a headless
// machine. Each subsystem registers its operations in a table; the line
// loop parses, dispatches, prints results and reports pending errors.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace terrivox {
class HeadlessMachine;
class HeadlessPlatform;
enum class Halt;
}  // namespace terrivox

namespace terrivox::console {

// One argument of a line: a number, a quoted text or a bare word (a name).
struct Argument {
  enum class Kind { Number, Text, Word } kind;
  double number = 0;
  std::string text;  // the text of a quoted argument, or the word itself
};

// Numeric arrays made with Dim: 4-byte elements, handed over as bytes.
using ArrayStore = std::map<std::string, std::vector<std::uint32_t>>;

class Line {
 public:
  Line(std::string_view name, std::vector<Argument> arguments, ArrayStore& arrays)
      : name_(name), arguments_(std::move(arguments)), arrays_(arrays) {}

  std::string_view name() const { return name_; }
  std::size_t count() const { return arguments_.size(); }
  bool has(std::size_t index) const { return index < arguments_.size(); }

  // The argument as a number, text, word or array; a missing or mistyped
  // argument throws UsageError with a message naming it.
  double Number(std::size_t index) const;
  std::int32_t Int(std::size_t index) const;
  std::uint32_t Mask(std::size_t index) const;  // a `given` mask
  const std::string& Text(std::size_t index) const;
  const std::string& Word(std::size_t index) const;
  std::vector<std::uint32_t>& Array(std::size_t index) const;
  // What an argument is, and its text as written (a number's digits too).
  Argument::Kind Kind(std::size_t index) const;
  const std::string& Written(std::size_t index) const;
  ArrayStore& arrays() const { return arrays_; }

 private:
  std::string name_;
  std::vector<Argument> arguments_;
  ArrayStore& arrays_;
};

struct UsageError {
  std::string message;
};

using Handler = void (*)(const Line& line, std::string& output);

struct Command {
  const char* name;
  const char* arguments;  // for the help listing
  Handler handler;
};

using CommandTable = std::map<std::string, Command, std::less<>>;

void Register(CommandTable& table, const Command& command);

// The console's machine and its platform (its manual clock), set by main.
HeadlessMachine& ConsoleMachine();
HeadlessPlatform& ConsolePlatform();
void SetConsoleMachine(HeadlessMachine* machine);

// Formats a numeric result the way the console prints it.
std::string FormatNumber(double value);

// Each subsystem's operations.
void RegisterFrameCommands(CommandTable& table);
void RegisterKeyboardCommands(CommandTable& table);
void RegisterScreenCommands(CommandTable& table);
void RegisterNumberCommands(CommandTable& table);
void RegisterSoundCommands(CommandTable& table);
void RegisterGameCommands(CommandTable& table);
void RegisterReplayCommands(CommandTable& table);
void RegisterNetCommands(CommandTable& table);

// The game on the console's machine (game_commands.cpp). StartConsoleGame
// starts it on the machine's program thread and runs it to its first halt;
// RequireNoGame refuses an operation that starts one while one runs;
// FollowGameHalt ends the console like an operation that ends the program
// once the game has parked or ended the process.
Halt StartConsoleGame();
void RequireNoGame(std::string_view name);
void FollowGameHalt(Halt halt, std::string_view name);

// The network game (net_commands.cpp): whether Host or Join started one,
// and running its game from a key wait through every input it has to play,
// to the next key wait with nothing to play (or another halt).
bool NetGameRunning();
Halt NetPump();

// While a game started with PlayGame runs, its thread is the program thread:
// operations that would read keys, wait or play tones on the console's own
// thread are refused (the game does those). True, with a message, for such
// an operation.
bool RefusedBesideGame(std::string_view name, std::string* message);

// Splits a line into its name and arguments; false with a message when it
// cannot be parsed.
bool ParseLine(std::string_view text, std::string* name, std::vector<Argument>* arguments, std::string* problem);

}  // namespace terrivox::console
