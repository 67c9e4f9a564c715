// Whole flows of the game with scripted keys.

#include <gtest/gtest.h>

#include "game/game_driver.h"
#include "game/game_state.h"

namespace terrivox::game_test {
namespace {

using game::Game;

TEST(GameFlow, TitleThenNoInstructionsReachesTheBattleBoard) {
  GameDriver driver;
  ASSERT_EQ(driver.Start(), Halt::AwaitingKey);
  // Inside the prompt frame that borders the page (its cells read as '?').
  EXPECT_EQ(TextAt(23, 10, 11), "JK Vellanor");
  ASSERT_EQ(driver.Type(" "), Halt::AwaitingKey);
  EXPECT_EQ(TextAt(10, 5, 34), "Do you want instructions (Y or N)?");
  ASSERT_EQ(driver.Type("n"), Halt::AwaitingKey);
  EXPECT_EQ(Pixel(0, 0), 6);
  EXPECT_EQ(Pixel(100, 30), 6);
  EXPECT_EQ(TextAt(2, 12, 4), "FUEL");
  EXPECT_EQ(TextAt(3, 25, 9), "TERRITORY");
  const int mover = Game().firstMover == 1 ? 0 : 1;
  EXPECT_EQ(Game().sides[mover].fuel, 40.0f);
  EXPECT_EQ(TextAt(mover == 0 ? 2 : 3, 18, 5), " 40.0");
}

}  // namespace
}  // namespace terrivox::game_test
