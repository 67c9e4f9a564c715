// The read-only view of the game for the players above it: the stage the
// routine waits in, with the moving side, and the game's variables.

#include "game/game_view.h"

#include <gtest/gtest.h>

#include "game/game_driver.h"

namespace terrivox::game_test {
namespace {

using game::CurrentStage;
using game::Stage;

TEST(GameView, StageAndMovingSideAtEveryKeyWait) {
  GameDriver driver;
  EXPECT_FALSE(CurrentStage().started);
  ASSERT_EQ(driver.Start(), Halt::AwaitingKey);
  EXPECT_TRUE(CurrentStage().started);
  EXPECT_EQ(CurrentStage().stage, Stage::Title);
  ASSERT_EQ(driver.Type(" "), Halt::AwaitingKey);
  EXPECT_EQ(CurrentStage().stage, Stage::AskInstructions);
  ASSERT_EQ(driver.BeginBattle(game::kRed), Halt::AwaitingKey);
  EXPECT_EQ(CurrentStage().stage, Stage::KeyLoop);
  EXPECT_EQ(CurrentStage().side, game::kRed);
  EXPECT_EQ(game::ViewGame().sides[game::kRed].cursorX, 274);
  EXPECT_EQ(game::ViewGame().sides[game::kRed].fuel, 40);
  ASSERT_EQ(driver.Type("^"), Halt::AwaitingKey);
  EXPECT_EQ(CurrentStage().stage, Stage::KeyLoop);
  EXPECT_EQ(CurrentStage().side, game::kGreen);
  EXPECT_EQ(game::ViewGame().sides[game::kGreen].fuel, 43);
  ASSERT_EQ(driver.Type("^"), Halt::AwaitingKey);
  EXPECT_EQ(CurrentStage().side, game::kRed);
  // Outside a turn the side that moved last stays.
  ASSERT_EQ(driver.Type("q"), Halt::AwaitingKey);
  EXPECT_EQ(CurrentStage().stage, Stage::AskPlayAgain);
  EXPECT_EQ(CurrentStage().side, game::kRed);
  EXPECT_EQ(game::StageName(CurrentStage().stage), "AskPlayAgain");
}

}  // namespace
}  // namespace terrivox::game_test
