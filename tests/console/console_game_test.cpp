// The game in the console with the computer at the keyboard: each form of
// PlayGame, and GameStatus's line.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <string_view>

#include "console.h"
#include "headless/headless_machine.h"
#include "interpreter.h"
#include "support/console_input.h"

namespace terrivox {
namespace {

// The console's output of the script, line by line as it runs it.
std::string RunConsole(std::string_view script) { return testing::RunOnFreshConsole(script); }

constexpr std::string_view kGreenFirst = "SetClock 10:00:00.000\n";
constexpr std::string_view kRedFirst = "SetClock 10:00:02.000\n";

// The clock's line, then the script (appended: GCC 12 misreads a joined
// temporary string as out of bounds).
std::string After(std::string_view clock, std::string_view script) {
  std::string text(clock);
  text.append(script);
  return text;
}

TEST(ConsoleGame, GameStatusLineOfTwoPeople) {
  EXPECT_EQ(RunConsole(After(kGreenFirst,
                             "GameStatus\n"
                             "PlayGame\n"
                             "GameStatus\n"
                             "Type \" n 66\"\n"
                             "GameStatus\n"
                             "Type \" 3333^\"\n"
                             "GameStatus\n")),
            "line 2: GameStatus: no game is running (start one with PlayGame)\n"
            "stage=Title turn=0 mover=green fuel=0.0 territory=0.0/0.0 cursor=0,0 pen=up winner=none\n"
            // The pen down and two steps: the first at the diagonal rate.
            "stage=KeyLoop turn=2 mover=green fuel=37.6 territory=0.0/0.0 cursor=41,112 pen=down winner=none\n"
            // Red's turn: its own fuel, the panel's territories.
            "stage=KeyLoop turn=3 mover=red fuel=43.0 territory=0.0/0.0 cursor=274,112 pen=up winner=none\n");
}

// The line's shape, and the figures in it.
struct Status {
  std::string stage, mover, pen, winner;
  int turn = -1;
  double fuel = -1, green = -1, red = -1;
};

std::vector<Status> Statuses(const std::string& output) {
  static const std::regex line(
      R"(stage=(\w+) turn=(\d+) mover=(green|red) fuel=(-?[0-9]+\.[0-9]) territory=([0-9]+\.[0-9])/([0-9]+\.[0-9]) )"
      R"(cursor=\d+,\d+ pen=(up|down) winner=(none|green|red)\n)");
  std::vector<Status> statuses;
  for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    statuses.push_back(
        {m[1], m[3], m[7], m[8], std::stoi(m[2]), std::stod(m[4]), std::stod(m[5]), std::stod(m[6])});
  }
  return statuses;
}

TEST(ConsoleGame, ComputerPlaysRedBetweenThePersonsKeys) {
  // Green moves first; each Type comes back at Green's next key wait.
  const std::string output = RunConsole(After(kGreenFirst,
                                              "PlayGame red\nType \" n\"\nGameStatus\nType \"^\"\nGameStatus\n"
                                              "Type \"^\"\nGameStatus\n"));
  const std::vector<Status> statuses = Statuses(output);
  ASSERT_EQ(statuses.size(), 3u) << output;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(statuses[i].stage, "KeyLoop");
    EXPECT_EQ(statuses[i].mover, "green");
    EXPECT_EQ(statuses[i].turn, 2 + 2 * i);
  }
  // Red has played its turns: its territory grew while Green drew nothing.
  EXPECT_EQ(statuses[0].red, 0);
  EXPECT_GT(statuses[2].red, statuses[0].red);
  EXPECT_EQ(statuses[2].green, 0);
}

TEST(ConsoleGame, ComputerPlaysGreenFirstWhenGreenMovesFirst) {
  // The computer's first turn runs before PlayGame's answers come back.
  const std::string output = RunConsole(After(kGreenFirst, "PlayGame green\nType \" n\"\nGameStatus\n"));
  const std::vector<Status> statuses = Statuses(output);
  ASSERT_EQ(statuses.size(), 1u) << output;
  EXPECT_EQ(statuses[0].mover, "red");
  EXPECT_EQ(statuses[0].turn, 3);
  EXPECT_EQ(statuses[0].fuel, 43);
  EXPECT_GT(statuses[0].green, 0);
}

TEST(ConsoleGame, ComputerPlaysGreenWhenRedMovesFirst) {
  const std::string output =
      RunConsole(After(kRedFirst, "PlayGame green\nType \" n\"\nGameStatus\nType \"^\"\nGameStatus\n"));
  const std::vector<Status> statuses = Statuses(output);
  ASSERT_EQ(statuses.size(), 2u) << output;
  EXPECT_EQ(statuses[0].mover, "red");
  EXPECT_EQ(statuses[0].turn, 2);
  EXPECT_EQ(statuses[1].mover, "red");
  EXPECT_EQ(statuses[1].turn, 4);
  EXPECT_GT(statuses[1].green, 0);
}

TEST(ConsoleGame, BothSidesPlayTheFirstBattleToItsEnd) {
  const std::string output = RunConsole(After(kGreenFirst, "PlayGame both\nGameStatus\n"));
  const std::vector<Status> statuses = Statuses(output);
  ASSERT_EQ(statuses.size(), 1u) << output;
  EXPECT_EQ(statuses[0].stage, "EndBattle");
  EXPECT_NE(statuses[0].winner, "none");
  // The winner is the side whose turn began.
  EXPECT_EQ(statuses[0].winner, statuses[0].mover);
  EXPECT_GT(statuses[0].green + statuses[0].red, 40);
}

TEST(ConsoleGame, PlayGameTakesRedGreenOrBothOnly) {
  EXPECT_EQ(RunConsole("PlayGame blue\nPlayGame 3\nGameStatus\n"),
            "line 1: PlayGame: the computer plays red, green or both, not 'blue'\n"
            "line 2: PlayGame: argument 1 must be a name\n"
            "line 3: GameStatus: no game is running (start one with PlayGame)\n");
}

}  // namespace
}  // namespace terrivox
