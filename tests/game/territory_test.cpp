// The territory count on its grid, the four victory tests in their order
// and precisions, and the end of a battle.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/game_drawing.h"
#include "game/game_driver.h"
#include "game/game_state.h"
#include "game/territory.h"

namespace terrivox::game_test {
namespace {

using game::Game;
using game::kGreen;
using game::kRed;

struct VictoryCase {
  float mine, theirs;
  bool wins;
};

const VictoryCase kVictoryCases[] = {
    {0, 0, false},
    {40, 0, false},     // the field must be more than 40 percent full
    {41, 0.5f, true},   // test 1: ratio about 81.8
    {40.04f, 1, true},  // test 1 in extended precision: 40.0000009 (40.0 as a single)
    {30, 11, false},
    {60, 20, true},                     // test 2
    {48.0015068f, 32.0000038f, false},  // test 2: 1.50000003 rounds to 1.5 as a single (sum 80)
    {50, 40, true},                     // test 3: ratio 1.25
    {47, 40, false},                    // ratio 1.175, sum 87
    {49.2012024f, 41, false},           // test 3: 1.20000006 rounds to 1.2 as a single
    {48, 47.5f, true},                  // test 4
    {48, 48, false},
    {std::nextafter(48.0f, 49.0f), 48, true},  // test 4 holds exactly when mine > theirs
    {20, 60, false},
};

TEST(GameTerritory, VictoryTestsInTheirOrderAndPrecisions) {
  GameDriver driver;
  for (int side : {kGreen, kRed}) {
    for (const VictoryCase& c : kVictoryCases) {
      SCOPED_TRACE(::testing::Message()
                   << (side == kGreen ? "Green " : "Red ") << c.mine << " against " << c.theirs);
      Game().sides[side].territory = c.mine;
      Game().sides[game::Opponent(side)].territory = c.theirs;
      Game().winner = 0;
      EXPECT_EQ(game::CheckVictory(side), c.wins);
      EXPECT_EQ(Game().winner, c.wins ? side + 1 : 0);
    }
  }
}

// Only the 3876 grid points count: colour 2 for Green, 4 for Red, anything
// else for nobody.
TEST(GameTerritory, CountSamplesTheGridOnly) {
  GameDriver driver;
  ASSERT_EQ(driver.StartBattle(kGreen), Halt::AwaitingKey);
  WithCursorLifted(kGreen, [] {
    const struct {
      float x, y, colour;
    } dots[] = {{10, 40, 2},   {310, 190, 2}, {14, 43, 4},   {18, 46, 6},   {11, 40, 2}, {10, 41, 2}, {12, 42, 4},
                {311, 190, 2}, {310, 191, 4}, {314, 190, 2}, {310, 193, 2}, {9, 40, 2},  {10, 37, 4}};
    for (const auto& dot : dots) game::PlotPixel(dot.x, dot.y, dot.colour);
    game::CountTerritory();
  });
  EXPECT_EQ(Game().greenSamples, 2);
  EXPECT_EQ(Game().redSamples, 1);
  EXPECT_EQ(Game().sides[kGreen].territory, static_cast<float>(200.0L / 3876));
  EXPECT_EQ(Game().sides[kRed].territory, static_cast<float>(100.0L / 3876));
}

// A side that moves far ahead wins only at the start of its own next turn;
// the message shows the winner's cursor shape in colour 6 in the gap of
// its line, then any key leads to the play-again question.
TEST(GameTerritory, BattleEndsAtTheWinnersTurnStart) {
  for (int winner : {kGreen, kRed}) {
    SCOPED_TRACE(winner == kGreen ? "Green wins" : "Red wins");
    GameDriver driver;
    ASSERT_EQ(driver.StartBattle(winner), Halt::AwaitingKey);
    const int own = winner == kGreen ? 2 : 4;
    // 2326 points (60.0 percent) for the winner, 775 (19.9) for the other.
    WithCursorLifted(winner, [&] {
      PlotSamplingPoints(0, 2326, own);
      PlotSamplingPoints(2326, 775, 6 - own);
    });
    ASSERT_EQ(driver.Type("^"), Halt::AwaitingKey);
    EXPECT_EQ(Game().winner, 0) << "the other side's turn start does not judge in the leader's favour";
    EXPECT_EQ(Game().turnNumber, 3);
    driver.TakeTones();
    // The "x" typed with the "^" is discarded before the message waits for a key.
    ASSERT_EQ(driver.TypeAhead("^x"), Halt::AwaitingKey);
    EXPECT_EQ(Game().winner, winner + 1);
    EXPECT_EQ(driver.TakeTones(),
              (std::vector<RecordedTone>{kTurnTone, kEndOfTurnPause, kBattleEndPause, kGameOverPause}));
    EXPECT_EQ(TextAt(9, 16, 12), "Battle ends,");
    EXPECT_EQ(TextAt(9, 31, 5), "Wins.");
    EXPECT_EQ(TextAt(10, 16, 20), "Game over           ");
    EXPECT_EQ(TextAt(8, 16, 20), std::string(20, ' '));
    EXPECT_EQ(TextAt(11, 16, 20), std::string(20, ' '));
    const int size = winner == kGreen ? 7 : 8;
    EXPECT_EQ(PatternAt(223, 64, size, size, 6), winner == kGreen ? kCrossShape : kBoxShape);
    EXPECT_EQ(CountColour(216, 64, 239, 71, 6), winner == kGreen ? 20 : 28) << "nothing else in the gap";
    // The field around the message stays as it was.
    EXPECT_EQ(Pixel(10, 40), own);
    ASSERT_EQ(driver.Type("x"), Halt::AwaitingKey);
    EXPECT_EQ(TextAt(13, 12, 20), "PLAY AGAIN? (Y or N)");
  }
}

}  // namespace
}  // namespace terrivox::game_test
