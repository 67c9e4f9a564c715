// The playout does to its copy of the field what the game does to its page:
// the same keys, typed into the game and pressed in the playout, leave the
// same cursor, pen, fuel and pixels after every key.

#include "opponent/playout.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "game/game_drawing.h"
#include "game/game_driver.h"
#include "game/game_state.h"
#include "game/game_view.h"
#include "opponent/turn.h"

namespace terrivox::opponent {
namespace {

using game::Game;
using game::kGreen;
using game_test::GameDriver;

// Green and red ground, and a closed green outline to paint.
void DrawGround() {
  game::DrawBox(60, 60, 90, 90, 2);
  game::FillFrom(75, 75, 2);
  game::DrawBox(100, 60, 130, 90, 4);
  game::FillFrom(115, 75, 4);
  game::DrawBox(150, 100, 200, 140, 2);
  game::PlotPixel(170, 120, 4);
}

TEST(Playout, FollowsTheGameKeyByKey) {
  GameDriver driver;
  ASSERT_EQ(driver.StartBattle(kGreen), Halt::AwaitingKey);
  game_test::WithCursorLifted(kGreen, DrawGround);
  Game().sides[kGreen].fuel = 300;
  Turn turn;
  ASSERT_TRUE(ReadTurn(kGreen, &turn));
  EXPECT_EQ(turn.fuel, 300);
  Playout playout(turn);

  // Into the outline and paint; then pen-down steps over every ground and
  // random keys until the fuel is spent.
  std::string keys = "RRRRRRRRRRRDDDDDDD9999999P";
  keys += " 66666666666666666666666666666666666666663333333333 2222222222 4444444444444444 ";
  keys += "UUUUUUUULLLLLL 6666666666666666666666666666666666666666666666666 P";
  std::mt19937 random(7);
  const std::string pool = "46827913LRUDlrud HhPp";
  while (keys.size() < 3000) keys += pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(random)];

  int filled = 0;
  for (char key : keys) {
    SCOPED_TRACE(::testing::Message() << "after '" << key << "', key " << playout.plan().size());
    playout.Press(key);
    filled += key == 'P' ? playout.lastFill() : 0;
    ASSERT_EQ(driver.Type(std::string(1, key)), Halt::AwaitingKey);
    if (playout.over()) break;
    const game::SideState& green = Game().sides[kGreen];
    ASSERT_EQ(playout.turn().cursorX, green.cursorX);
    ASSERT_EQ(playout.turn().cursorY, green.cursorY);
    ASSERT_EQ(playout.turn().penDown, green.penOn == 1);
    ASSERT_EQ(playout.fuel(), green.fuel);
  }
  // The fuel ran out in the playout exactly when the game ended the turn.
  ASSERT_TRUE(playout.over());
  EXPECT_EQ(game::CurrentStage().side, game::kRed);
  EXPECT_GT(filled, 1500);
  // The field below the panel, pixel for pixel (Red's cursor, drawn now,
  // lifted off the game's).
  Turn red;
  ASSERT_TRUE(ReadTurn(game::kRed, &red));
  int differences = 0;
  for (int y = 31; y < 199; ++y) {
    for (int x = 1; x < 319; ++x) differences += playout.turn().field.At(x, y) != red.field.At(x, y);
  }
  EXPECT_EQ(differences, 0);
}

TEST(Playout, ReadTurnLiftsTheCursorOffTheCopy) {
  GameDriver driver;
  ASSERT_EQ(driver.StartBattle(kGreen), Halt::AwaitingKey);
  // Green's cross over green ground shows red pixels on the page.
  game_test::WithCursorLifted(kGreen, [] {
    game::DrawBox(30, 100, 60, 130, 2);
    game::FillFrom(45, 115, 2);
  });
  ASSERT_EQ(game_test::Pixel(41, 112), 4);
  Turn turn;
  ASSERT_TRUE(ReadTurn(kGreen, &turn));
  for (int y = 100; y <= 130; ++y) {
    for (int x = 30; x <= 60; ++x) ASSERT_EQ(turn.field.At(x, y), 2) << x << "," << y;
  }
  EXPECT_EQ(turn.cursorX, 39);
  EXPECT_EQ(turn.own, 2);
  EXPECT_EQ(turn.enemy, 4);
  EXPECT_EQ(turn.fuel, 40);
}

// The game's constants travel with the turn: the rules a player runs on its
// copy read them there.
TEST(Playout, ReadTurnTakesTheGamesConstants) {
  GameDriver driver;
  ASSERT_EQ(driver.StartBattle(kGreen), Halt::AwaitingKey);
  game::GameState& g = Game();
  g.blackCost = 2;
  g.ownCost = 0.5f;
  g.enemyCost = 3;
  g.diagonalFactor = 1.5f;
  g.walkStepLimit = 900;
  g.fuelPerPercent = 4;
  g.baseFuel = 30;
  g.fieldOffsetX = 7;
  g.fieldOffsetY = 9;
  Turn turn;
  ASSERT_TRUE(ReadTurn(kGreen, &turn));
  EXPECT_EQ(turn.costs.blackCost, 2);
  EXPECT_EQ(turn.costs.ownCost, 0.5f);
  EXPECT_EQ(turn.costs.enemyCost, 3);
  EXPECT_EQ(turn.costs.diagonalFactor, 1.5f);
  EXPECT_EQ(turn.costs.walkStepLimit, 900);
  EXPECT_EQ(turn.costs.fuelPerPercent, 4);
  EXPECT_EQ(turn.costs.baseFuel, 30);
  EXPECT_EQ(turn.costs.fieldOffsetX, 7);
  EXPECT_EQ(turn.costs.fieldOffsetY, 9);
}

}  // namespace
}  // namespace terrivox::opponent
