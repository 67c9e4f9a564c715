/*
 * Checks how the command line is read and answered. ParseOptions turns a list of words into an
 * action (play, help, version or bad usage), the options chosen and one error line.
 * AnswerCommandLine turns that result into standard output, standard error and an exit status.
 * UsageText and ProgramOptions give the usage text and the option table behind it. Most tests are
 * tables of rows, each row holding the words and what should come of them, run as parameterised
 * suites that name each case after its row.
 */
#include "desktop/options.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace terrivox {
namespace {

// ParseOptions takes string views. These views point into the string literals of the rows, which
// last the whole run, so they stay valid after the vector of pointers is gone.
std::vector<std::string_view> Words(const std::vector<const char*>& words) {
  return std::vector<std::string_view>(words.begin(), words.end());
}

// --- The program's own options ---

struct CommandLine {
  // Doubles as the gtest case name, so it must be unique and made only of letters, digits and
  // underscores.
  const char* name;
  std::vector<const char*> arguments;
  OptionsAction action;
  // Compared even on BadUsage. The rows show that an unknown option clears a --no-sound read
  // before it, while --help keeps it.
  bool noSound;
  std::string error;  // the whole line, for BadUsage
};

// Without this, gtest prints a failing parameter as raw bytes; the row name is enough to find it.
void PrintTo(const CommandLine& line, std::ostream* out) { *out << line.name; }

// clang-format off
const CommandLine kCommandLines[] = {
    {"None", {}, OptionsAction::Play, false, ""},
    {"NoSound", {"--no-sound"}, OptionsAction::Play, true, ""},
    {"NoSoundTwice", {"--no-sound", "--no-sound"}, OptionsAction::Play, true, ""},
    {"Help", {"--help"}, OptionsAction::ShowHelp, false, ""},
    {"HelpAfterAnOption", {"--no-sound", "--help"}, OptionsAction::ShowHelp, true, ""},
    {"HelpEndsTheReading", {"--help", "--bogus"}, OptionsAction::ShowHelp, false, ""},
    {"Version", {"--version"}, OptionsAction::ShowVersion, false, ""},
    {"VersionBeforeHelp", {"--version", "--help"}, OptionsAction::ShowVersion, false, ""},
    {"Unknown", {"--bogus"}, OptionsAction::BadUsage, false, "unknown option '--bogus'"},
    {"UnknownAfterAGoodOne", {"--no-sound", "--sound"}, OptionsAction::BadUsage, false, "unknown option '--sound'"},
    {"UnknownBeforeHelp", {"--bogus", "--help"}, OptionsAction::BadUsage, false, "unknown option '--bogus'"},
    {"UnknownWithAValue", {"--bogus=1"}, OptionsAction::BadUsage, false, "unknown option '--bogus'"},
    {"ShortForm", {"-h"}, OptionsAction::BadUsage, false, "unknown option '-h'"},
    {"WindowLibraryOption", {"-display", ":0"}, OptionsAction::BadUsage, false, "unknown option '-display'"},
    {"DoubleDashAlone", {"--"}, OptionsAction::BadUsage, false, "unknown option '--'"},
    {"Word", {"red"}, OptionsAction::BadUsage, false, "unexpected argument 'red'"},
    {"DashAlone", {"-"}, OptionsAction::BadUsage, false, "unexpected argument '-'"},
    {"EmptyWord", {""}, OptionsAction::BadUsage, false, "unexpected argument ''"},
    {"FlagWithAValue", {"--no-sound=yes"}, OptionsAction::BadUsage, false, "option '--no-sound' takes no value"},
    {"CaseMatters", {"--No-Sound"}, OptionsAction::BadUsage, false, "unknown option '--No-Sound'"},
};
// clang-format on

class CommandLineTest : public testing::TestWithParam<CommandLine> {};

// The error is compared as a whole string, so any change of wording in ParseOptions must be made
// in the rows too.
TEST_P(CommandLineTest, ReadsAsItShould) {
  const CommandLine& line = GetParam();
  const std::vector<std::string_view> arguments = Words(line.arguments);
  const ParsedOptions parsed = ParseOptions(arguments);
  EXPECT_EQ(parsed.action, line.action);
  EXPECT_EQ(parsed.options.noSound, line.noSound);
  EXPECT_EQ(parsed.error, line.error);
}

// The lambda names each case after its row, so a failure reads as
// Options/CommandLineTest.ReadsAsItShould/Unknown.
INSTANTIATE_TEST_SUITE_P(Options, CommandLineTest, testing::ValuesIn(kCommandLines),
                         [](const testing::TestParamInfo<CommandLine>& info) { return info.param.name; });

// --arrow-keys is off unless given, and other options leave it off. It mixes with --computer,
// refuses a joined value like the other flags, and has its own line in the usage text.
TEST(Options, ArrowKeysOnlyWhenAsked) {
  EXPECT_FALSE(ParseOptions({}).options.arrowKeys);
  EXPECT_FALSE(ParseOptions(Words({"--no-sound"})).options.arrowKeys);
  const ParsedOptions parsed = ParseOptions(Words({"--arrow-keys", "--computer", "red"}));
  EXPECT_EQ(parsed.action, OptionsAction::Play);
  EXPECT_TRUE(parsed.options.arrowKeys);
  EXPECT_EQ(ParseOptions(Words({"--arrow-keys=yes"})).error, "option '--arrow-keys' takes no value");
  EXPECT_NE(UsageText().find("  --arrow-keys  "), std::string::npos);
}

// The rows set the order. A non-empty run command wins, then a non-empty argv0, then the bare
// program name. Null and empty count the same, so "" and nullptr both fall through.
TEST(Options, ProgramCommandAsStarted) {
  struct Case {
    const char* argv0;
    const char* runCommand;
    const char* command;
  } cases[] = {
      {"terrivox", nullptr, "terrivox"},
      {"build-game/terrivox", nullptr, "build-game/terrivox"},
      {"build-game/terrivox", "scripts/run.sh", "scripts/run.sh"},
      {"build-game/terrivox", "", "build-game/terrivox"},
      {"", nullptr, "terrivox"},
      {nullptr, nullptr, "terrivox"},
  };
  for (const Case& c : cases) {
    // Streaming a null char pointer is undefined behaviour, so the message prints null in its
    // place.
    EXPECT_EQ(ProgramCommand(c.argv0, c.runCommand), c.command)
        << (c.argv0 ? c.argv0 : "null") << " / " << (c.runCommand ? c.runCommand : "null");
  }
}

// --- Who plays ---

TEST(Options, TheComputerPlaysRedGreenOrBoth) {
  // The last --computer given wins: red then green gives Green. The side must be the next word and
  // must not be an option, so --computer followed by --no-sound reports SIDE as missing. Sides are
  // case-sensitive, so Red is refused.
  const struct {
    std::vector<const char*> arguments;
    ComputerSides sides;
    std::string error;
  } cases[] = {
      {{}, ComputerSides::None, ""},
      {{"--computer", "red"}, ComputerSides::Red, ""},
      {{"--computer=green"}, ComputerSides::Green, ""},
      {{"--no-sound", "--computer", "both"}, ComputerSides::Both, ""},
      {{"--computer", "red", "--computer", "green"}, ComputerSides::Green, ""},
      {{"--computer"}, ComputerSides::None, "option '--computer' needs SIDE"},
      {{"--computer", "--no-sound"}, ComputerSides::None, "option '--computer' needs SIDE"},
      {{"--computer", "blue"}, ComputerSides::None, "option '--computer' takes red, green or both, not 'blue'"},
      {{"--computer", "Red"}, ComputerSides::None, "option '--computer' takes red, green or both, not 'Red'"},
      {{"--computer", "red", "green"}, ComputerSides::Red, "unexpected argument 'green'"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string_view> arguments = Words(c.arguments);
    const ParsedOptions parsed = ParseOptions(arguments);
    // For good rows the trace is empty, and a failure shows only the values compared.
    SCOPED_TRACE(c.error);
    EXPECT_EQ(parsed.action, c.error.empty() ? OptionsAction::Play : OptionsAction::BadUsage);
    EXPECT_EQ(parsed.error, c.error);
    if (c.error.empty()) {
      // Sides are compared only on good rows. The last row's Red shows what was read before the
      // stray word, but it is not checked.
      EXPECT_EQ(parsed.options.computer, c.sides);
    }
  }
}

// --- Network play: --host [PORT], --join HOST[:PORT] CODE ---

struct NetworkLine {
  const char* name;
  std::vector<const char*> arguments;
  // None is what the bad rows give, and it is not compared for them.
  NetworkRole role;
  // 7713 when --host has no value or --join has no :PORT. 0 asks for any free port.
  std::uint16_t port;
  // Filled only by --join. The brackets of an IPv6 address are stripped, so [::1]:8000 gives host
  // ::1 and port 8000.
  std::string host;
  std::string error;  // for BadUsage
};

// Prints only the row name, as for CommandLine.
void PrintTo(const NetworkLine& line, std::ostream* out) { *out << line.name; }

// clang-format off
const NetworkLine kNetworkLines[] = {
    {"HostOnTheDefaultPort", {"--host"}, NetworkRole::Host, 7713, "", ""},
    {"HostOnAPort", {"--host", "8000"}, NetworkRole::Host, 8000, "", ""},
    {"HostOnAPortJoined", {"--host=8001"}, NetworkRole::Host, 8001, "", ""},
    {"HostOnAnyFreePort", {"--host", "0"}, NetworkRole::Host, 0, "", ""},
    {"HostThenAnotherOption", {"--host", "--no-sound"}, NetworkRole::Host, 7713, "", ""},
    {"HostOnABadPort", {"--host", "70000"}, NetworkRole::None, 0, "",
     "option '--host' needs a port from 1 to 65535 (0: any free one), not '70000'"},
    {"HostOnAWord", {"--host", "x"}, NetworkRole::None, 0, "",
     "option '--host' needs a port from 1 to 65535 (0: any free one), not 'x'"},
    {"Join", {"--join", "192.168.1.5", "ABCD-2345"}, NetworkRole::Join, 7713, "192.168.1.5", ""},
    {"JoinOnAPort", {"--join", "[::1]:8000", "abcd2345"}, NetworkRole::Join, 8000, "::1", ""},
    {"JoinWithoutACode", {"--join", "localhost"}, NetworkRole::None, 0, "",
     "option '--join' needs HOST[:PORT] CODE"},
    {"JoinWithABadCode", {"--join", "localhost", "ABCD-0000"}, NetworkRole::None, 0, "",
     "option '--join' needs the join code as XXXX-XXXX, not 'ABCD-0000'"},
    {"JoinABadHost", {"--join", "host:port", "ABCD-2345"}, NetworkRole::None, 0, "",
     "option '--join' needs HOST or HOST:PORT, not 'host:port'"},
    {"HostAndJoin", {"--host", "--join", "localhost", "ABCD-2345"}, NetworkRole::None, 0, "",
     "only one of --host and --join, once"},
    {"HostTwice", {"--host", "--host"}, NetworkRole::None, 0, "", "only one of --host and --join, once"},
};
// clang-format on

class NetworkLineTest : public testing::TestWithParam<NetworkLine> {};

// On a bad line only the action is checked, so role, port and host are not compared for the bad
// rows.
TEST_P(NetworkLineTest, ReadsAsItShould) {
  const NetworkLine& line = GetParam();
  const std::vector<std::string_view> arguments = Words(line.arguments);
  const ParsedOptions parsed = ParseOptions(arguments);
  EXPECT_EQ(parsed.error, line.error);
  if (!line.error.empty()) {
    EXPECT_EQ(parsed.action, OptionsAction::BadUsage);
    return;
  }
  EXPECT_EQ(parsed.action, OptionsAction::Play);
  EXPECT_EQ(parsed.options.network, line.role);
  EXPECT_EQ(parsed.options.port, line.port);
  EXPECT_EQ(parsed.options.joinHost, line.host);
}

// Cases are named after their rows, like the CommandLine suite.
INSTANTIATE_TEST_SUITE_P(Options, NetworkLineTest, testing::ValuesIn(kNetworkLines),
                         [](const testing::TestParamInfo<NetworkLine>& info) { return info.param.name; });

// --- What the program says ---

struct Answer {
  std::vector<const char*> arguments;
  // By the tests below: 0 for help and version, 2 for bad usage, and -1 for a line that plays,
  // with nothing written.
  int status;
  std::string out;
  std::string errors;
};

// Parses and answers in one step. Two string streams catch standard output and standard error, so
// each test can compare their exact text.
Answer AnswerTo(std::vector<const char*> arguments) {
  const std::vector<std::string_view> words = Words(arguments);
  std::ostringstream out;
  std::ostringstream errors;
  const int status = AnswerCommandLine(ParseOptions(words), out, errors);
  return {arguments, status, out.str(), errors.str()};
}

TEST(OptionsAnswer, HelpIsTheUsageOnStandardOutput) {
  const Answer answer = AnswerTo({"--help"});
  EXPECT_EQ(answer.status, 0);
  EXPECT_EQ(answer.out, UsageText());
  EXPECT_EQ(answer.errors, "");
}

TEST(OptionsAnswer, VersionIsTheNameAndTheBuildsVersion) {
  const Answer answer = AnswerTo({"--version"});
  EXPECT_EQ(answer.status, 0);
  // TERRIVOX_VERSION must expand to a string literal, since it is joined to the literals around it
  // at compile time.
  EXPECT_EQ(answer.out, "terrivox " TERRIVOX_VERSION "\n");
  EXPECT_EQ(answer.errors, "");
}

// The error goes to standard error on one line, prefixed with the program name, followed by the
// full usage. Standard output stays empty.
TEST(OptionsAnswer, BadUsageIsOneLineAndTheUsageOnStandardErrorWithStatusTwo) {
  const Answer answer = AnswerTo({"--no-sound", "--bogus"});
  EXPECT_EQ(answer.status, 2);
  EXPECT_EQ(answer.out, "");
  EXPECT_EQ(answer.errors, "terrivox: unknown option '--bogus'\n" + UsageText());
}

TEST(OptionsAnswer, PlayingSaysNothing) {
  const Answer answer = AnswerTo({"--no-sound"});
  EXPECT_EQ(answer.status, -1);
  EXPECT_EQ(answer.out, "");
  EXPECT_EQ(answer.errors, "");
}

// rfind(prefix, 0) returns 0 only when the usage begins with that prefix.
TEST(OptionsUsage, NamesEveryOptionOnALineOfItsOwn) {
  const std::string usage = UsageText();
  EXPECT_EQ(usage.rfind("Usage: terrivox [OPTION]...\n", 0), 0u) << usage;
  for (const OptionRule& rule : ProgramOptions()) {
    // The left column is the name, then a space and the values text when the rule has one. A rule
    // --record with values FILE gives "--record FILE".
    const std::string left = std::string(rule.name) + (rule.values.empty() ? "" : " " + std::string(rule.values));
    EXPECT_NE(usage.find("\n  " + left + "  "), std::string::npos) << left << " in:\n" << usage;
    EXPECT_NE(usage.find(std::string(rule.help) + "\n"), std::string::npos) << rule.help << " in:\n" << usage;
  }
  // These names are checked directly, so an option dropped from ProgramOptions is still caught,
  // which the loop over the table alone would miss.
  for (const char* name : {"--help", "--version", "--no-sound", "--host", "--join"}) {
    EXPECT_NE(usage.find(name), std::string::npos) << name;
  }
}

// --- Options with values, as the table allows them ---

// What the test table's options took, in order: "name=value,value".
std::vector<std::string> taken;

// Builds "name=v1,v2" in the order given; no values gives "name=". For example, join with
// example.org:7000 and ABCD gives "join=example.org:7000,ABCD".
void Take(std::string_view name, std::span<const std::string_view> values) {
  std::string entry(name);
  entry += "=";
  for (std::size_t index = 0; index < values.size(); ++index) {
    if (index > 0) entry += ",";
    entry += values[index];
  }
  taken.push_back(entry);
}

// Each rule gives a name, the values text shown in usage, two counts, help text and a handler. By
// the rows below, the counts are the values required and how many more are optional: --record
// needs 1, --host may take 1 and --join needs 2.
constexpr OptionRule kValueOptions[] = {
    {"--record", "FILE", 1, 0, "record the game",
     [](ParsedOptions&, std::span<const std::string_view> values) { Take("record", values); }},
    {"--host", "[PORT]", 0, 1, "wait for a player",
     [](ParsedOptions&, std::span<const std::string_view> values) { Take("host", values); }},
    {"--join", "HOST[:PORT] CODE", 2, 0, "join a player",
     [](ParsedOptions&, std::span<const std::string_view> values) { Take("join", values); }},
    {"--speed", "N", 1, 0, "replay speed",
     [](ParsedOptions& parsed, std::span<const std::string_view> values) {
       // A handler may judge its own value and mark the line bad. The ABadValue row shows the
       // handler still records speed=3, but the --flag after it never runs, so reading stops
       // there.
       if (values[0] != "1" && values[0] != "2") {
         parsed.action = OptionsAction::BadUsage;
         parsed.error = "option '--speed' takes 1 or 2, not '" + std::string(values[0]) + "'";
       }
       Take("speed", values);
     }},
    {"--flag", "", 0, 0, "a flag",
     [](ParsedOptions&, std::span<const std::string_view> values) { Take("flag", values); }},
};

struct ValueLine {
  const char* name;
  std::vector<const char*> arguments;
  // Expected entries in order. An option whose values are missing fails before its handler runs,
  // so it adds none.
  std::vector<std::string> taken;
  std::string error;  // empty: the line is good
};

void PrintTo(const ValueLine& line, std::ostream* out) { *out << line.name; }

// By these rows, a required value may begin with one dash, but a separate word starting with -- is
// taken as an option, not a value. A joined value after = may be anything. An optional value is
// not taken if it starts with a dash, so -1 is then read as an unknown option.
const ValueLine kValueLines[] = {
    {"RequiredValue", {"--record", "a.rec"}, {"record=a.rec"}, ""},
    {"RequiredValueJoined", {"--record=a.rec"}, {"record=a.rec"}, ""},
    {"RequiredValueMayBeginWithOneDash", {"--record", "-a"}, {"record=-a"}, ""},
    {"RequiredValueJoinedMayBeginWithTwo", {"--record=--a"}, {"record=--a"}, ""},
    {"RequiredValueMissing", {"--record"}, {}, "option '--record' needs FILE"},
    {"RequiredValueIsNoOption", {"--record", "--flag"}, {}, "option '--record' needs FILE"},
    {"OptionalValueGiven", {"--host", "7000", "--flag"}, {"host=7000", "flag="}, ""},
    {"OptionalValueLeftOut", {"--host", "--flag"}, {"host=", "flag="}, ""},
    {"OptionalValueLeftOutAtTheEnd", {"--host"}, {"host="}, ""},
    {"OptionalValueNotADashedWord", {"--host", "-1"}, {"host="}, "unknown option '-1'"},
    {"OptionalValueJoined", {"--host=7000"}, {"host=7000"}, ""},
    {"TwoValues", {"--join", "example.org:7000", "ABCD"}, {"join=example.org:7000,ABCD"}, ""},
    {"TwoValuesFirstJoined", {"--join=example.org", "ABCD"}, {"join=example.org,ABCD"}, ""},
    {"TwoValuesOneMissing", {"--join", "example.org"}, {}, "option '--join' needs HOST[:PORT] CODE"},
    {"ABadValue", {"--speed", "3", "--flag"}, {"speed=3"}, "option '--speed' takes 1 or 2, not '3'"},
    {"AGoodValue", {"--speed", "2", "--flag"}, {"speed=2", "flag="}, ""},
    {"ValueLeftOver", {"--record", "a", "b"}, {"record=a"}, "unexpected argument 'b'"},
};

class ValueLineTest : public testing::TestWithParam<ValueLine> {};

TEST_P(ValueLineTest, TakesItsValues) {
  const ValueLine& line = GetParam();
  // taken is shared by every case, so it must be emptied first or entries from earlier rows would
  // pile up.
  taken.clear();
  const std::vector<std::string_view> arguments = Words(line.arguments);
  const ParsedOptions parsed = ParseOptions(arguments, kValueOptions);
  EXPECT_EQ(taken, line.taken);
  EXPECT_EQ(parsed.error, line.error);
  EXPECT_EQ(parsed.action, line.error.empty() ? OptionsAction::Play : OptionsAction::BadUsage);
}

INSTANTIATE_TEST_SUITE_P(Options, ValueLineTest, testing::ValuesIn(kValueLines),
                         [](const testing::TestParamInfo<ValueLine>& info) { return info.param.name; });

// --- Recording and playing back ---

struct ReplayLine {
  const char* name;
  std::vector<const char*> arguments;
  std::string record;
  std::string replay;
  // 1 unless given. The rows allow 0.1 to 100, both ends included, and refuse 0, negatives and
  // trailing text.
  double speed;
  // The rows show --replay-speed needs --replay in either order. --replay goes with neither
  // --record, --computer, --host nor --join, and --join does not go with --computer. --host with
  // --record is allowed, and an empty --record= counts as a missing FILE.
  std::string error;  // empty: the line is good
};

void PrintTo(const ReplayLine& line, std::ostream* out) { *out << line.name; }

// clang-format off
const ReplayLine kReplayLines[] = {
    {"NothingRecordsToTheFolder", {}, "", "", 1, ""},
    {"Record", {"--record", "game.replay"}, "game.replay", "", 1, ""},
    {"RecordJoined", {"--record=/tmp/a b.replay"}, "/tmp/a b.replay", "", 1, ""},
    {"RecordEmpty", {"--record="}, "", "", 1, "option '--record' needs FILE"},
    {"Replay", {"--replay", "game.replay"}, "", "game.replay", 1, ""},
    {"ReplayFaster", {"--replay", "g", "--replay-speed", "4"}, "", "g", 4, ""},
    {"ReplaySpeedFirst", {"--replay-speed=2.5", "--replay", "g"}, "", "g", 2.5, ""},
    {"ReplaySlower", {"--replay", "g", "--replay-speed", "0.1"}, "", "g", 0.1, ""},
    {"ReplayFastest", {"--replay", "g", "--replay-speed", "100"}, "", "g", 100, ""},
    {"SpeedTooFast", {"--replay", "g", "--replay-speed", "101"}, "", "g", 1, "option '--replay-speed' needs a number from 0.1 to 100, not '101'"},
    {"SpeedZero", {"--replay", "g", "--replay-speed", "0"}, "", "g", 1, "option '--replay-speed' needs a number from 0.1 to 100, not '0'"},
    {"SpeedNotANumber", {"--replay", "g", "--replay-speed", "2x"}, "", "g", 1, "option '--replay-speed' needs a number from 0.1 to 100, not '2x'"},
    {"SpeedNegative", {"--replay", "g", "--replay-speed=-2"}, "", "g", 1, "option '--replay-speed' needs a number from 0.1 to 100, not '-2'"},
    {"SpeedMissing", {"--replay", "g", "--replay-speed"}, "", "g", 1, "option '--replay-speed' needs N"},
    {"SpeedWithoutReplay", {"--replay-speed", "2"}, "", "", 2, "option '--replay-speed' goes with '--replay'"},
    {"RecordAndReplay", {"--record", "a", "--replay", "b"}, "a", "b", 1, "options '--record' and '--replay' do not go together"},
    {"ComputerAndReplay", {"--computer", "red", "--replay", "b"}, "", "b", 1, "options '--computer' and '--replay' do not go together"},
    {"HostAndReplay", {"--host", "--replay", "b"}, "", "b", 1, "options '--host' or '--join' and '--replay' do not go together"},
    {"JoinAndComputer", {"--join", "localhost", "ABCD-2345", "--computer", "red"}, "", "", 1, "options '--host' or '--join' and '--computer' do not go together"},
    {"HostAndRecord", {"--host", "--record", "a"}, "a", "", 1, ""},
};
// clang-format on

class ReplayLineTest : public testing::TestWithParam<ReplayLine> {};

// Paths and speed are compared only on good rows, so the values in the bad rows are not checked.
TEST_P(ReplayLineTest, ReadsAsItShould) {
  const ReplayLine& line = GetParam();
  const std::vector<std::string_view> arguments = Words(line.arguments);
  const ParsedOptions parsed = ParseOptions(arguments);
  EXPECT_EQ(parsed.error, line.error);
  EXPECT_EQ(parsed.action, line.error.empty() ? OptionsAction::Play : OptionsAction::BadUsage);
  if (line.error.empty()) {
    EXPECT_EQ(parsed.options.recordPath, line.record);
    EXPECT_EQ(parsed.options.replayPath, line.replay);
    EXPECT_EQ(parsed.options.replaySpeed, line.speed);
  }
}

// Cases are named after their rows, like the other suites.
INSTANTIATE_TEST_SUITE_P(Options, ReplayLineTest, testing::ValuesIn(kReplayLines),
                         [](const testing::TestParamInfo<ReplayLine>& info) { return info.param.name; });

}  // namespace
}  // namespace terrivox
