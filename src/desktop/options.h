#pragma once
// The desktop program's command-line options: one table (options.cpp) names
// each option, its values and its line of the usage, and fills a plain
// record. Read before anything else starts, so that a bad command line ends
// the program before any window opens.

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace terrivox {

// Which sides the computer plays.
enum class ComputerSides { None, Green, Red, Both };

// What the command line asks for. No option given: a game of two people at
// one keyboard, with sound.
// A game over the network: this machine hosts it or joins one.
enum class NetworkRole { None, Host, Join };

struct Options {
  // --computer: the computer plays these sides at the keyboard; both is a
  // demonstration that runs until the person presses a key.
  ComputerSides computer = ComputerSides::None;
  // The audio library's silent output instead of the sound card: the game
  // keeps its pace, the tones are not heard.
  bool noSound = false;
  // --arrow-keys: the grey arrow keys, Home, Page Up, End and Page Down type
  // the keypad's digits (for keyboards without a keypad).
  bool arrowKeys = false;
  // Where the game is recorded; empty: the recordings folder, under a name
  // of the date and time (every game is recorded).
  std::string recordPath;
  // A recording to play back in the window instead of a game of people.
  std::string replayPath;
  // How many times faster than recorded the playback goes.
  double replaySpeed = 1;
  bool replaySpeedGiven = false;
  // --host [PORT] and --join HOST[:PORT] CODE. The port is the one to
  // listen on or to connect to (0 for the host: any free port).
  NetworkRole network = NetworkRole::None;
  std::uint16_t port = 7713;
  std::string joinHost;
  std::string joinCode;  // as typed; checked
};

enum class OptionsAction {
  Play,         // run the game with the options
  ShowHelp,     // --help
  ShowVersion,  // --version
  BadUsage,     // an unknown option or a missing or bad value: `error` says which
};

struct ParsedOptions {
  OptionsAction action = OptionsAction::Play;
  Options options;
  std::string error;  // one line, without the program's name, for BadUsage
};

// One option of the command line. Its values follow it as words of their
// own (the first may also be joined to it by '='): `required` of them must
// (none of them beginning with "--"), and `optional` more may when they do
// not begin with '-'.
struct OptionRule {
  std::string_view name;    // "--no-sound"
  std::string_view values;  // as the usage shows them ("FILE", "[PORT]"); empty for none
  int required;
  int optional;
  std::string_view help;  // its line of the usage
  // Takes the values into the result; sets the error and BadUsage for a
  // bad value.
  void (*take)(ParsedOptions& parsed, std::span<const std::string_view> values);
};

// The program's options, in the usage's order.
std::span<const OptionRule> ProgramOptions();

// The command line after the program's name. --help and --version end the
// reading; so does the first error.
ParsedOptions ParseOptions(std::span<const std::string_view> arguments,
                           std::span<const OptionRule> rules = ProgramOptions());

// The usage: the synopsis and one line per option of the table.
std::string UsageText(std::span<const OptionRule> rules = ProgramOptions());
// The program's name and version.
std::string VersionText();

// Acts on what the command line asks for besides playing: the usage or the
// version on `out` (status 0), an error line and the usage on `errors`
// (status 2). Returns -1 when the game is to be played.
int AnswerCommandLine(const ParsedOptions& parsed, std::ostream& out, std::ostream& errors);

// The command that started the program, for advice that names it: the
// variable TERRIVOX_RUN_COMMAND when a script that starts the program sets
// it (scripts/run.sh), else argv[0] as given; "terrivox" when both are
// missing or empty.
std::string ProgramCommand(const char* argv0, const char* runCommand);

// The exit status of bad usage.
inline constexpr int kExitBadUsage = 2;

}  // namespace terrivox
