// The read-only view of the game for the players above it: the stage the
// routine waits in, with the moving side, the game's variables and the
// count of its flushes of typed-ahead keys.

#include "game/game_view.h"

#include <gtest/gtest.h>

#include <cstdint>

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

// The count moves where the game flushes and nowhere else: each turn's
// start, the close-up viewer's refresh before every key of a turn while it
// is on, the end of a battle.
TEST(GameView, TheFlushCountMovesWhereTheGameFlushes) {
  GameDriver driver;
  ASSERT_EQ(driver.Start(), Halt::AwaitingKey);
  std::uint32_t last = game::TypeAheadFlushes();
  auto flushesSince = [&last] {
    const std::uint32_t now = game::TypeAheadFlushes();
    const std::uint32_t moved = now - last;
    last = now;
    return moved;
  };
  ASSERT_EQ(driver.Type(" "), Halt::AwaitingKey);
  EXPECT_EQ(flushesSince(), 0u) << "the title and the questions flush nothing";
  ASSERT_EQ(driver.BeginBattle(game::kGreen), Halt::AwaitingKey);
  EXPECT_EQ(flushesSince(), 2u) << "the turn's start, then the viewer's refresh";
  struct Step {
    const char* keys;
    std::uint32_t flushes;
  } steps[] = {
      {"6", 1},      // the viewer's refresh before the next key
      {"h", 0},      // the viewer goes off
      {"66 6 ", 0},  // moves, the pen and a step
      {"^", 1},      // Red's turn start
      {"h", 1},      // the viewer comes on again
      {"4", 1},
  };
  for (const Step& step : steps) {
    ASSERT_EQ(driver.Type(step.keys), Halt::AwaitingKey);
    EXPECT_EQ(flushesSince(), step.flushes) << "after \"" << step.keys << "\"";
  }
  // Green holds the whole field at its next turn's start and wins there:
  // the end of the battle flushes instead of the turn's start.
  WithCursorLifted(game::kRed, [] { PlotSamplingPoints(0, 3876, 2); });
  ASSERT_EQ(driver.Type("^"), Halt::AwaitingKey);
  ASSERT_EQ(CurrentStage().stage, Stage::EndBattle);
  EXPECT_EQ(flushesSince(), 1u);
  ASSERT_EQ(driver.Type(" "), Halt::AwaitingKey);
  EXPECT_EQ(CurrentStage().stage, Stage::AskPlayAgain);
  EXPECT_EQ(flushesSince(), 0u);
}

}  // namespace
}  // namespace terrivox::game_test
