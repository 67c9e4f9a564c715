/*
 * Turns the words after the program's name into ParsedOptions by matching each against the
 * kOptions table. ParseOptions finds a rule by the text before any '=', gathers its required and
 * optional values, and hands them to the rule's take function, which fills Options or marks
 * BadUsage. Reading stops at the first action other than Play, and only after the last word does
 * CheckTogether refuse options that conflict. AnswerCommandLine then turns the result into the
 * usage, the version or an error, and an exit status.
 */
#include "desktop/options.h"

#include <algorithm>
#include <charconv>
#include <ostream>
#include <vector>

#include "netplay/peer_link.h"

namespace terrivox {

namespace {

// Declared ahead because the take functions above their definitions call them.
ParsedOptions Bad(std::string error);
std::string Quoted(std::string_view text);

void TakeComputerSides(ParsedOptions& parsed, std::span<const std::string_view> values) {
  // values[0] is always there: the table gives --computer one required value, and ParseOptions
  // refuses the option when it is missing.
  const std::string_view side = values[0];
  if (side == "green") {
    parsed.options.computer = ComputerSides::Green;
  } else if (side == "red") {
    parsed.options.computer = ComputerSides::Red;
  } else if (side == "both") {
    parsed.options.computer = ComputerSides::Both;
  } else {
    // Bad starts a fresh result, so options taken so far are dropped; that does no harm because
    // the BadUsage action ends the reading.
    parsed = Bad("option '--computer' takes red, green or both, not " + Quoted(side));
  }
}

// A file name: any word but an empty one.
bool TakeFile(ParsedOptions& parsed, std::string_view name, std::string_view value, std::string* file) {
  // An empty value comes from "--record=" or from an empty word on the command line, which does
  // not start with "--" and so is taken as the value.
  if (value.empty()) {
    parsed = Bad("option " + Quoted(name) + " needs FILE");
    return false;
  }
  *file = std::string(value);
  return true;
}

constexpr double kSlowestReplay = 0.1;
constexpr double kFastestReplay = 100;

void TakeReplaySpeed(ParsedOptions& parsed, std::span<const std::string_view> values) {
  const std::string_view text = values[0];
  double speed = 0;
  // The whole text must be the number: "2x" stops before the x and is refused.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), speed);
  // The negated range test also refuses a NaN, since every comparison with it is false.
  if (error != std::errc() || end != text.data() + text.size() ||
      !(speed >= kSlowestReplay && speed <= kFastestReplay)) {
    parsed = Bad("option '--replay-speed' needs a number from 0.1 to 100, not " + Quoted(text));
    return;
  }
  parsed.options.replaySpeed = speed;
  // Kept apart from the speed because a --replay-speed of 1 equals the default yet must still pair
  // with --replay.
  parsed.options.replaySpeedGiven = true;
}

// What the options say together.
void CheckTogether(ParsedOptions& parsed) {
  // Only the first conflict found, in this order, is reported.
  const Options& options = parsed.options;
  if (options.replaySpeedGiven && options.replayPath.empty()) {
    parsed = Bad("option '--replay-speed' goes with '--replay'");
  } else if (!options.replayPath.empty() && !options.recordPath.empty()) {
    parsed = Bad("options '--record' and '--replay' do not go together");
  } else if (!options.replayPath.empty() && options.computer != ComputerSides::None) {
    parsed = Bad("options '--computer' and '--replay' do not go together");
  } else if (options.network != NetworkRole::None && !options.replayPath.empty()) {
    parsed = Bad("options '--host' or '--join' and '--replay' do not go together");
  } else if (options.network != NetworkRole::None && options.computer != ComputerSides::None) {
    parsed = Bad("options '--host' or '--join' and '--computer' do not go together");
  }
}

// Unlike Bad, this keeps the options already taken and only sets the action and the error.
void Refuse(ParsedOptions& parsed, std::string error) {
  parsed.action = OptionsAction::BadUsage;
  parsed.error = std::move(error);
}

// One machine hosts or joins one game.
bool SecondGame(ParsedOptions& parsed) {
  // A second --host or --join finds network already set and is refused, whether it repeats the
  // first or is the other.
  if (parsed.options.network == NetworkRole::None) return false;
  Refuse(parsed, "only one of --host and --join, once");
  return true;
}

void TakeHost(ParsedOptions& parsed, std::span<const std::string_view> values) {
  if (SecondGame(parsed)) return;
  parsed.options.network = NetworkRole::Host;
  // With no value the port stays at its default of 7713.
  if (values.empty()) return;
  std::uint16_t port = 0;
  // "0" skips ParsePort and leaves port 0 (any free port); any other word must pass ParsePort.
  if (values[0] != "0" && !netplay::ParsePort(values[0], &port)) {
    return Refuse(parsed,
                  "option '--host' needs a port from 1 to 65535 (0: any free one), not " + Quoted(values[0]));
  }
  parsed.options.port = port;
}

void TakeJoin(ParsedOptions& parsed, std::span<const std::string_view> values) {
  if (SecondGame(parsed)) return;
  std::string host;
  std::uint16_t port = 0;
  if (!netplay::ParseHostAndPort(values[0], &host, &port)) {
    return Refuse(parsed, "option '--join' needs HOST or HOST:PORT, not " + Quoted(values[0]));
  }
  // The code is only checked here; the text as typed is stored, and PrepareNetworkGame parses it
  // again without looking at the result.
  netplay::JoinCode code{};
  if (!netplay::ParseJoinCode(values[1], &code)) {
    return Refuse(parsed, "option '--join' needs the join code as XXXX-XXXX, not " + Quoted(values[1]));
  }
  // The role and address are set only after both values pass.
  parsed.options.network = NetworkRole::Join;
  parsed.options.joinHost = host;
  parsed.options.port = port;
  parsed.options.joinCode = values[1];
}

// Each row gives name, value text for the usage, required and optional counts, help line and take
// function; the rows' order is the usage's order.
constexpr OptionRule kOptions[] = {
    {"--computer", "SIDE", 1, 0,
     "let the computer play SIDE: red, green, or both (a demonstration until a key is pressed)",
     TakeComputerSides},
    {"--no-sound", "", 0, 0, "play without sound (the game keeps its pace)",
     [](ParsedOptions& parsed, std::span<const std::string_view>) { parsed.options.noSound = true; }},
    {"--arrow-keys", "", 0, 0,
     "steer with the arrow keys, Home, Page Up, End and Page Down as with the keypad's digits",
     [](ParsedOptions& parsed, std::span<const std::string_view>) { parsed.options.arrowKeys = true; }},
    {"--host", "[PORT]", 0, 1, "host a game over the network on PORT (7713); the other player joins", TakeHost},
    {"--join", "HOST[:PORT] CODE", 2, 0, "join the game hosted at HOST (port 7713) with its join code", TakeJoin},
    {"--record", "FILE", 1, 0, "record the game to FILE (else every game is kept in the recordings folder)",
     [](ParsedOptions& parsed, std::span<const std::string_view> values) {
       // The result of TakeFile is not needed: a refusal shows in parsed.action.
       TakeFile(parsed, "--record", values[0], &parsed.options.recordPath);
     }},
    {"--replay", "FILE", 1, 0, "play the recorded game in FILE back in the window; any key ends it",
     [](ParsedOptions& parsed, std::span<const std::string_view> values) {
       TakeFile(parsed, "--replay", values[0], &parsed.options.replayPath);
     }},
    {"--replay-speed", "N", 1, 0, "play the recording back N times as fast (0.1 to 100)", TakeReplaySpeed},
    {"--help", "", 0, 0, "show this help and end",
     [](ParsedOptions& parsed, std::span<const std::string_view>) { parsed.action = OptionsAction::ShowHelp; }},
    {"--version", "", 0, 0, "show the name and version and end",
     [](ParsedOptions& parsed, std::span<const std::string_view>) { parsed.action = OptionsAction::ShowVersion; }},
};

const OptionRule* FindOption(std::span<const OptionRule> rules, std::string_view name) {
  for (const OptionRule& rule : rules) {
    if (rule.name == name) return &rule;
  }
  return nullptr;
}

ParsedOptions Bad(std::string error) {
  ParsedOptions parsed;
  parsed.action = OptionsAction::BadUsage;
  parsed.error = std::move(error);
  return parsed;
}

// Built by appending: GCC 12 at -O2 and up warns falsely (-Wrestrict) on
// a character string put before a std::string.
std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.append(1, '\'').append(text).append(1, '\'');
  return quoted;
}

}  // namespace

std::span<const OptionRule> ProgramOptions() { return kOptions; }

ParsedOptions ParseOptions(std::span<const std::string_view> arguments, std::span<const OptionRule> rules) {
  ParsedOptions parsed;
  std::size_t next = 0;
  while (next < arguments.size()) {
    const std::string_view argument = arguments[next++];
    if (!argument.starts_with("--")) {
      // A lone "-" is an unexpected argument, and "-x" is an unknown option.
      if (argument.starts_with("-") && argument != "-") return Bad("unknown option " + Quoted(argument));
      return Bad("unexpected argument " + Quoted(argument));
    }
    const std::size_t equals = argument.find('=');
    // With no '=', find gives npos and substr keeps the whole word.
    const std::string_view name = argument.substr(0, equals);
    const OptionRule* rule = FindOption(rules, name);
    if (rule == nullptr) return Bad("unknown option " + Quoted(name));

    std::vector<std::string_view> values;
    if (equals != std::string_view::npos) {
      // A value after '=' is refused for an option that takes none, and otherwise counts as its
      // first value: "--join=HOST CODE" takes CODE from the next word.
      if (rule->required + rule->optional == 0) return Bad("option " + Quoted(name) + " takes no value");
      values.push_back(argument.substr(equals + 1));
    }
    // Required values may begin with a single '-': "--replay-speed -1" takes "-1", which
    // TakeReplaySpeed then refuses for its range.
    while (static_cast<int>(values.size()) < rule->required && next < arguments.size() &&
           !arguments[next].starts_with("--")) {
      values.push_back(arguments[next++]);
    }
    if (static_cast<int>(values.size()) < rule->required) {
      return Bad("option " + Quoted(name) + " needs " + std::string(rule->values));
    }
    // Optional values may not begin with '-': in "--host --no-sound" --host takes nothing and
    // keeps port 7713.
    while (static_cast<int>(values.size()) < rule->required + rule->optional && next < arguments.size() &&
           !arguments[next].starts_with("-")) {
      values.push_back(arguments[next++]);
    }
    rule->take(parsed, values);
    // Help, version or the first error ends the reading, so "--help --bogus" shows the help.
    if (parsed.action != OptionsAction::Play) return parsed;
  }
  CheckTogether(parsed);
  return parsed;
}

std::string UsageText(std::span<const OptionRule> rules) {
  std::size_t width = 0;
  for (const OptionRule& rule : rules) {
    // The widest left column: "--join HOST[:PORT] CODE" is 6 + 1 + 16 = 23 characters.
    width = std::max(width, rule.name.size() + (rule.values.empty() ? 0 : rule.values.size() + 1));
  }
  std::string text =
      "Usage: terrivox [OPTION]...\n"
      "A two-player territory game for one keyboard.\n"
      "\n"
      "Options:\n";
  for (const OptionRule& rule : rules) {
    std::string left(rule.name);
    if (!rule.values.empty()) left.append(1, ' ').append(rule.values);
    // Pads each left part to width + 2, so with width 23 every help text starts in column 27.
    text += "  " + left + std::string(width - left.size() + 2, ' ') + std::string(rule.help) + "\n";
  }
  return text;
}

std::string ProgramCommand(const char* argv0, const char* runCommand) {
  // A set, non-empty TERRIVOX_RUN_COMMAND wins over argv[0].
  if (runCommand != nullptr && *runCommand != '\0') return runCommand;
  if (argv0 != nullptr && *argv0 != '\0') return argv0;
  return "terrivox";
}

// Joined with the literals at compile time, so TERRIVOX_VERSION must be a string literal.
std::string VersionText() { return "terrivox " TERRIVOX_VERSION "\n"; }

int AnswerCommandLine(const ParsedOptions& parsed, std::ostream& out, std::ostream& errors) {
  switch (parsed.action) {
    case OptionsAction::Play: return -1;
    case OptionsAction::ShowHelp: out << UsageText() << std::flush; return 0;
    case OptionsAction::ShowVersion: out << VersionText() << std::flush; return 0;
    case OptionsAction::BadUsage:
      errors << "terrivox: " << parsed.error << "\n" << UsageText() << std::flush;
      return kExitBadUsage;
  }
  // Reached only for a value outside the enum's four, which is then treated as bad usage.
  return kExitBadUsage;
}

}  // namespace terrivox
