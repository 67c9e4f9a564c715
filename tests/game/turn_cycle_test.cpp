// Turns: the fuel rule with the second mover's bonus, the panel figures,
// the end of a turn and its tones, the flush of keys typed during a change
// of turn.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_driver.h"
#include "game/game_state.h"

namespace terrivox::game_test {
namespace {

using game::Game;
using game::kGreen;
using game::kRed;

// The side that moves second gets 3 more in each of its first two turns,
// whichever side it is; the first mover never does.
TEST(GameTurnCycle, SecondMoverBonusInItsFirstTwoTurnsOnly) {
  for (int first : {kGreen, kRed}) {
    SCOPED_TRACE(first == kGreen ? "Green first" : "Red first");
    GameDriver driver;
    ASSERT_EQ(driver.StartBattle(first), Halt::AwaitingKey);
    EXPECT_EQ(driver.TakeTones(), std::vector<RecordedTone>{kTurnTone});
    const float fuelOfTurn[] = {40, 43, 40, 43, 40, 40, 40};
    const char* shownOfTurn[] = {" 40.0", " 43.0", " 40.0", " 43.0", " 40.0", " 40.0", " 40.0"};
    for (int turn = 1; turn <= 7; ++turn) {
      SCOPED_TRACE("turn " + std::to_string(turn));
      const int mover = turn % 2 == 1 ? first : game::Opponent(first);
      EXPECT_EQ(Game().turnNumber, turn + 1);
      EXPECT_EQ(Game().sides[mover].fuel, fuelOfTurn[turn - 1]);
      EXPECT_EQ(TextAt(game::PanelRow(mover), 18, 5), shownOfTurn[turn - 1]);
      // The side that has just ended its turn shows 0.0.
      if (turn > 1) {
        EXPECT_EQ(TextAt(game::PanelRow(game::Opponent(mover)), 17, 6), "   0.0");
      }
      ASSERT_EQ(driver.Type("^"), Halt::AwaitingKey);
      EXPECT_EQ(driver.TakeTones(), (std::vector<RecordedTone>{kTurnTone, kEndOfTurnPause, kTurnTone}));
    }
  }
}

// Territory measured at a turn start, shown truncated to one decimal, and
// the fuel it gives at the side's next turn start.
TEST(GameTurnCycle, TerritoryFiguresAndTheFuelTheyGive) {
  struct Case {
    int greenPoints, redPoints;
    float greenTerritory;
    const char* greenShown;
    const char* redShown;
    float redFuel;    // Red's turn 2, with the bonus
    float greenFuel;  // Green's turn 3
    const char* greenFuelShown;
  };
  const Case cases[] = {
      {1000, 0, static_cast<float>(100000.0L / 3876), " 25.7", "  0.0", 43, 104, "104.0"},
      {1938, 775, 50, " 50.0", " 19.9", 92, 165, "165.0"},
      {3876, 0, 100, "100.0", "  0.0", 43, 290, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.greenPoints);
    GameDriver driver;
    ASSERT_EQ(driver.StartBattle(kGreen), Halt::AwaitingKey);
    WithCursorLifted(kGreen, [&] {
      PlotSamplingPoints(0, c.greenPoints, 2);
      PlotSamplingPoints(c.greenPoints, c.redPoints, 4);
    });
    ASSERT_EQ(driver.Type("^"), Halt::AwaitingKey);
    EXPECT_EQ(Game().greenSamples, c.greenPoints);
    EXPECT_EQ(Game().redSamples, c.redPoints);
    EXPECT_EQ(Game().sides[kGreen].territory, c.greenTerritory);
    EXPECT_EQ(TextAt(2, 34, 5), c.greenShown);
    EXPECT_EQ(TextAt(3, 34, 5), c.redShown);
    EXPECT_EQ(Game().sides[kRed].fuel, c.redFuel);
    ASSERT_EQ(driver.Type("^"), Halt::AwaitingKey);
    EXPECT_EQ(Game().sides[kGreen].fuel, c.greenFuel);
    if (c.greenFuelShown != nullptr) {
      EXPECT_EQ(TextAt(2, 18, 5), c.greenFuelShown);
    } else {
      // The whole field: Green wins at the start of its turn.
      EXPECT_EQ(Game().winner, 1);
      EXPECT_EQ(TextAt(10, 16, 9), "Game over");
    }
  }
}

// The last pen-down step leaves -0.41421354: ShowFuel prints it, then the
// turn ends and the figure becomes 0.0. The turn's end erases the cursor,
// the turn marker, the pen marker and the icon.
TEST(GameTurnCycle, FuelBelowZeroIsShownThenReplacedByZero) {
  GameDriver driver;
  ASSERT_EQ(driver.StartBattle(kGreen), Halt::AwaitingKey);
  std::vector<std::string> figureAtTones;
  driver.probe().onTone = [&](const RecordedTone&) { figureAtTones.push_back(TextAt(2, 17, 6)); };
  // Pen down; 39 steps right: 40 - 1.41421354 - 38 = 0.58578646.
  ASSERT_EQ(driver.Type(" " + std::string(39, '6')), Halt::AwaitingKey);
  EXPECT_EQ(Game().sides[kGreen].fuel, static_cast<float>(40 - 1.41421354f) - 38);
  EXPECT_EQ(TextAt(2, 18, 5), "  0.6");
  figureAtTones.clear();
  driver.TakeTones();
  ASSERT_EQ(driver.Type("6"), Halt::AwaitingKey);
  driver.probe().onTone = nullptr;
  // The end of the turn's first tone comes after the print of the figure.
  ASSERT_FALSE(figureAtTones.empty());
  EXPECT_EQ(figureAtTones[0], "  -0.4");
  EXPECT_EQ(driver.TakeTones(), (std::vector<RecordedTone>{kTurnTone, kEndOfTurnPause, kTurnTone}));
  // Red's turn now; Green shows 0.0 and nothing of Green is left on the board.
  EXPECT_EQ(Game().sides[kGreen].fuel, 0);
  EXPECT_EQ(Game().sides[kGreen].penOn, 0);
  EXPECT_EQ(TextAt(2, 17, 6), "   0.0");
  EXPECT_EQ(TextAt(3, 18, 5), " 43.0");
  EXPECT_EQ(CountColour(8, 8, 14, 14, 0), 49) << "Green's icon";
  EXPECT_EQ(CountColour(65, 9, 79, 14, 0), 90) << "Green's turn and pen markers";
  EXPECT_EQ(Game().sides[kGreen].cursorX, 79);
  EXPECT_EQ(CountColour(40, 100, 100, 130, 6), 0) << "Green's cursor";
  EXPECT_EQ(CountColour(43, 115, 82, 115, 2), 40) << "the line drawn";
}

// Keys typed while a turn ends and the next one starts are discarded: the
// next side plays only keys pressed after its turn has begun. (The viewer
// is off here, so that its own flush does not hide the turn start's.)
TEST(GameTurnCycle, KeysTypedDuringTheChangeOfTurnAreDiscarded) {
  GameDriver driver;
  ASSERT_EQ(driver.StartBattle(kGreen), Halt::AwaitingKey);
  ASSERT_EQ(driver.Type("H"), Halt::AwaitingKey);
  ASSERT_EQ(driver.TypeAhead("^66"), Halt::AwaitingKey);
  EXPECT_EQ(Game().turnNumber, 3);
  EXPECT_EQ(Game().sides[kRed].cursorX, 274);
  ASSERT_EQ(driver.Type("66"), Halt::AwaitingKey);
  EXPECT_EQ(Game().sides[kRed].cursorX, 276);
}

// The end of a turn erases the pen marker only where it is shown: its
// first pixel tells. After "^" with the pen up (never lowered, or lowered
// and raised) there is none to erase, and none may be drawn; when the fuel
// runs out with the pen down, the marker goes.
TEST(GameTurnCycle, EndOfTurnErasesThePenMarkerOnlyWhenShown) {
  struct Case {
    const char* how;
    std::string keys;
    bool markerShownBefore;
  };
  const Case cases[] = {
      {"\"^\" with the pen never lowered", "x", false},
      {"\"^\" with the pen lowered and raised", "  ", false},
      {"fuel spent with the pen down", " " + std::string(39, '6'), true},
  };
  for (int side : {kGreen, kRed}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << (side == kGreen ? "Green: " : "Red: ") << c.how);
      GameDriver driver;
      ASSERT_EQ(driver.StartBattle(side), Halt::AwaitingKey);
      const int y = side == kGreen ? 11 : 19;
      const int own = side == kGreen ? 2 : 4;
      if (side == kRed) PlaceCursor(kRed, 200, 100);  // room for 40 steps right
      ASSERT_EQ(driver.Type(c.keys), Halt::AwaitingKey);
      ASSERT_EQ(Game().turnNumber, 2) << "still the first turn";
      EXPECT_EQ(CountColour(67, y, 77, y + 1, own), c.markerShownBefore ? 22 : 0);
      // The turn's end: "^", or the last step.
      ASSERT_EQ(driver.Type(c.markerShownBefore ? "6" : "^"), Halt::AwaitingKey);
      ASSERT_EQ(Game().turnNumber, 3) << "the other side's turn";
      EXPECT_EQ(Game().sides[side].penOn, 0);
      EXPECT_EQ(CountColour(65, y - 2, 79, y + 3, 0), 90) << "the turn and pen markers are gone";
    }
  }
}

}  // namespace
}  // namespace terrivox::game_test
