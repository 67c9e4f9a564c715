// The computer's pieces on small fixture fields, played through the real
// game: an outline it must close, a paint it must find, enemy territory it
// must take, fuel it must not overrun (and the unfinished outline it keeps
// for its next turn).

#include "opponent/computer_player.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/game_drawing.h"
#include "game/game_driver.h"
#include "game/game_state.h"
#include "game/game_view.h"
#include "opponent/typist.h"

namespace terrivox::opponent {
namespace {

using game::Game;
using game::kGreen;
using game::kRed;
using game_test::CountColour;
using game_test::GameDriver;

// Green's turn with the fixture drawn and the fuel given.
void StartGreensTurn(GameDriver& driver, float fuel, const std::function<void()>& fixture) {
  ASSERT_EQ(driver.StartBattle(kGreen), Halt::AwaitingKey);
  game_test::WithCursorLifted(kGreen, fixture);
  Game().sides[kGreen].fuel = fuel;
}

// The computer plays Green's turn in the game, key by key, and answers the
// keys it typed.
std::string PlayGreensTurn(GameDriver& driver, Typist& typist) {
  std::string typed;
  while (game::CurrentStage().stage == game::Stage::KeyLoop && game::CurrentStage().side == kGreen) {
    const auto key = typist.KeyForWait();
    if (!key || typed.size() > 5000) break;
    typed += key->key;
    if (driver.Type(std::string(1, key->key)) != Halt::AwaitingKey) break;
  }
  return typed;
}

Typist GreenComputer() { return Typist(std::make_unique<ComputerPlayer>(), nullptr); }

// Three sides of a rectangle in green: the fourth is cheap to close.
void ThreeSides() {
  game::DrawSegment(100, 60, 140, 60, 2);
  game::DrawSegment(100, 60, 100, 90, 2);
  game::DrawSegment(140, 60, 140, 90, 2);
}

TEST(ComputerPlayer, ClosesAnOutlineAndPaintsIt) {
  GameDriver driver;
  StartGreensTurn(driver, 45, ThreeSides);
  Typist typist = GreenComputer();
  const std::string typed = PlayGreensTurn(driver, typist);
  EXPECT_NE(typed.find('P'), std::string::npos) << typed;
  EXPECT_EQ(CountColour(101, 61, 139, 89, 2), 39 * 29) << typed;
  EXPECT_EQ(game::CurrentStage().side, kRed);
}

// Leaves the fuel for part of the fourth side: it draws until the fuel is
// spent and types nothing after the step that spends it; its next turn
// closes the same outline and paints it.
TEST(ComputerPlayer, StopsWhereTheFuelEndsAndFinishesNextTurn) {
  GameDriver driver;
  StartGreensTurn(driver, 20, ThreeSides);
  Typist typist = GreenComputer();
  const std::string typed = PlayGreensTurn(driver, typist);
  ASSERT_FALSE(typed.empty());
  EXPECT_TRUE(typed.back() >= '1' && typed.back() <= '9') << typed;
  EXPECT_EQ(typed.find('P'), std::string::npos) << typed;
  EXPECT_EQ(game::CurrentStage().side, kRed);
  // As many pixels as the fuel pays for, all below the open side (the
  // outline's new sides may reach lower than the open ends, for more rows
  // of sampling points), none elsewhere.
  const int drawn = CountColour(0, 31, 319, 198, 2) - (41 + 2 * 30);
  EXPECT_GE(drawn, 19);
  EXPECT_LE(drawn, 21);
  EXPECT_EQ(CountColour(99, 90, 141, 130, 2) - 2, drawn);
  // Red passes; Green's next turn.
  ASSERT_EQ(driver.Type("^"), Halt::AwaitingKey);
  ASSERT_EQ(game::CurrentStage().side, kGreen);
  PlayGreensTurn(driver, typist);
  EXPECT_EQ(CountColour(101, 61, 139, 89, 2), 39 * 29);
}

// A closed outline split by a diagonal line: the search from the places
// above the line stops on it, so the paint is refused there; both parts
// must be painted from places the game accepts.
TEST(ComputerPlayer, FindsWhereThePaintIsAccepted) {
  GameDriver driver;
  StartGreensTurn(driver, 40, [] {
    game::DrawBox(100, 60, 160, 100, 2);
    game::DrawSegment(105, 99, 155, 61, 2);
    game::PlotPixel(130, 70, 4);
  });
  game_test::PlaceCursor(kGreen, 127, 67);  // centre (130, 70), above the line
  Typist typist = GreenComputer();
  const std::string typed = PlayGreensTurn(driver, typist);
  EXPECT_EQ(CountColour(101, 61, 159, 99, 2), 59 * 39) << typed;
  EXPECT_EQ(CountColour(101, 61, 159, 99, 4), 0);
}

// Red holds a band along Green's block: enclosing it wins twice, since it
// changes hands.
TEST(ComputerPlayer, TakesEnemyTerritory) {
  GameDriver driver;
  StartGreensTurn(driver, 140, [] {
    game::DrawBox(40, 60, 80, 120, 2);
    game::FillFrom(60, 90, 2);
    game::DrawBox(81, 60, 110, 120, 4);
    game::FillFrom(95, 90, 4);
  });
  Typist typist = GreenComputer();
  const std::string typed = PlayGreensTurn(driver, typist);
  EXPECT_EQ(CountColour(81, 60, 110, 120, 4), 0) << typed;
  EXPECT_EQ(CountColour(81, 60, 110, 120, 2), 30 * 61);
}

// The plan itself, on a copy: keys only while the fuel lasts.
TEST(ComputerPlayer, PlansNoKeyAfterTheFuelIsSpent) {
  Turn turn;
  turn.field.Clear();
  for (int x = 100; x <= 140; ++x) turn.field.Set(x, 60, 2);
  for (int y = 60; y <= 90; ++y) turn.field.Set(100, y, 2), turn.field.Set(140, y, 2);
  turn.cursorX = 150;
  turn.cursorY = 150;
  turn.fuel = 12.5f;
  ComputerPlayer player;
  Turn copy = turn;
  const Plan plan = player.PlanTurn(copy);
  ASSERT_FALSE(plan.empty());
  float fuel = plan.back().fuel;
  for (const PlannedKey& key : plan) EXPECT_GT(key.fuel, 0) << key.key;
  // The last key is the step that spends what was left.
  EXPECT_TRUE(plan.back().key >= '1' && plan.back().key <= '9');
  EXPECT_LE(fuel, 1.5f);
  EXPECT_LE(copy.fuel, 0);
}

}  // namespace
}  // namespace terrivox::opponent
