// Whole flows of the game with scripted keys.

#include <gtest/gtest.h>

#include "game/game_driver.h"
#include "game/game_state.h"

namespace terrivox::game_test {
namespace {

using game::Game;
using game::kGreen;
using game::kRed;

TEST(GameFlow, TitleThenNoInstructionsReachesTheBattleBoard) {
  GameDriver driver;
  ASSERT_EQ(driver.Start(), Halt::AwaitingKey);
  EXPECT_EQ(TextAt(23, 10, 11), "JK Vellanor");
  ASSERT_EQ(driver.Type(" "), Halt::AwaitingKey);
  EXPECT_EQ(TextAt(10, 5, 34), "Do you want instructions (Y or N)?");
  ASSERT_EQ(driver.BeginBattle(kRed), Halt::AwaitingKey);
  EXPECT_EQ(Pixel(0, 0), 6);
  EXPECT_EQ(Pixel(100, 30), 6);
  EXPECT_EQ(TextAt(2, 12, 4), "FUEL");
  EXPECT_EQ(TextAt(3, 25, 9), "TERRITORY");
  EXPECT_EQ(Game().firstMover, 2);
  EXPECT_EQ(Game().sides[kRed].fuel, 40.0f);
  EXPECT_EQ(TextAt(3, 18, 5), " 40.0");
}

// A battle started from the play-again question: the viewer is on again,
// both cursors are back at their starts, the turns count from 1, and the
// side that has not moved yet still shows its fuel from the last battle.
TEST(GameFlow, SecondBattleStartsAfreshButKeepsTheOldFuelFigure) {
  GameDriver driver;
  ASSERT_EQ(driver.StartBattle(kGreen), Halt::AwaitingKey);
  // Green: viewer off, three pixels right, end of turn.
  ASSERT_EQ(driver.Type("H666^"), Halt::AwaitingKey);
  // Red: pen down, three steps left (1.41421354 + 1 + 1), pen up, quit.
  ASSERT_EQ(driver.Type(" 444 "), Halt::AwaitingKey);
  const float redFuel = Game().sides[kRed].fuel;
  EXPECT_EQ(redFuel, 43.0f - 1.41421354f - 1 - 1);
  ASSERT_EQ(driver.Type("q"), Halt::AwaitingKey);
  ASSERT_EQ(driver.Type("y"), Halt::AwaitingKey);
  ASSERT_EQ(driver.BeginBattle(kGreen), Halt::AwaitingKey);
  ASSERT_EQ(Game().firstMover, 1);
  EXPECT_EQ(Game().helpViewerOn, 1);
  EXPECT_EQ(CountColour(32, 1, 60, 1, 6), 29) << "the viewer frame";
  EXPECT_EQ(Game().sides[kGreen].cursorX, 39);
  EXPECT_EQ(Game().sides[kGreen].cursorY, 112);
  EXPECT_EQ(Game().sides[kRed].cursorX, 274);
  EXPECT_EQ(Game().sides[kRed].cursorY, 112);
  EXPECT_EQ(PatternAt(39, 112, 7, 7, 6), kCrossShape);
  EXPECT_EQ(Game().turnNumber, 2);
  EXPECT_EQ(Game().sides[kGreen].fuel, 40.0f) << "no bonus for the first mover";
  EXPECT_EQ(Game().sides[kRed].fuel, redFuel);
  EXPECT_EQ(TextAt(3, 18, 5), " 39.6");
  EXPECT_EQ(Game().sides[kRed].penOn, 0);
  // Red's first turn of the new battle has the second mover's bonus again.
  ASSERT_EQ(driver.Type("^"), Halt::AwaitingKey);
  EXPECT_EQ(Game().sides[kRed].fuel, 43.0f);
  EXPECT_EQ(TextAt(3, 18, 5), " 43.0");
}

}  // namespace
}  // namespace terrivox::game_test
