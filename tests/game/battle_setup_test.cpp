// The opening's variables, the choice of the first mover, and the battle
// board at the first mover's first key wait: frame, divider, labels, panel
// markers, cursor and figures, pixel for pixel.

#include <gtest/gtest.h>

#include <string>

#include "game/game_driver.h"
#include "game/game_state.h"
#include "headless/machine_clock.h"

namespace terrivox::game_test {
namespace {

using game::Game;
using game::kGreen;
using game::kRed;

// The outline of a w × h rectangle as PatternAt shows it.
std::string Outline(int width, int height) {
  std::string pattern;
  for (int row = 0; row < height; ++row) {
    if (row > 0) pattern.push_back('/');
    const bool edge = row == 0 || row == height - 1;
    for (int column = 0; column < width; ++column) {
      pattern.push_back(edge || column == 0 || column == width - 1 ? '#' : '.');
    }
  }
  return pattern;
}

// The first seven rows and columns of a pattern.
std::string TopLeft7(std::string_view pattern) {
  std::string rows;
  for (int row = 0; row < 7; ++row) {
    if (row > 0) rows.push_back('/');
    rows.append(pattern.substr(static_cast<std::size_t>(row) * 9, 7));
  }
  return rows;
}

TEST(GameBattleSetup, OpeningLeavesOnlyTheConstantsSet) {
  GameDriver driver;
  ASSERT_EQ(driver.Start(), Halt::AwaitingKey);
  const game::GameState& g = Game();
  EXPECT_EQ(g.screenMaxX, 319);
  EXPECT_EQ(g.screenMaxY, 199);
  EXPECT_EQ(g.frameColor, 22);
  EXPECT_EQ(g.promptFrameColor, 12);
  EXPECT_EQ(g.greenColor, 2);
  EXPECT_EQ(g.redColor, 4);
  EXPECT_EQ(g.fieldOffsetX, 0);
  EXPECT_EQ(g.fieldOffsetY, 0);
  EXPECT_EQ(g.sampleTotal, 0);
  EXPECT_EQ(g.turnNumber, 0);
  EXPECT_EQ(g.helpViewerOn, 0);
  EXPECT_EQ(g.firstMover, 0);
  EXPECT_EQ(g.sides[kGreen].cursorX, 0);
  EXPECT_EQ(g.sides[kRed].fuel, 0);
  EXPECT_EQ(g.viewerFrame[0], 0);
}

// The named times pick the first mover (1 exactly when the random value is
// below 0.5), in a first battle and in the next one.
TEST(GameBattleSetup, TimeOfDayPicksTheFirstMover) {
  struct Case {
    TimeOfDay first, second;
    float firstMover, secondMover;
  };
  const Case cases[] = {{kGreenMovesFirst, kRedMovesFirstAgain, 1, 2},
                        {kRedMovesFirst, kGreenMovesFirstAgain, 2, 1}};
  for (const Case& c : cases) {
    GameDriver driver;
    ASSERT_EQ(driver.Start(), Halt::AwaitingKey);
    ASSERT_EQ(driver.Type(" "), Halt::AwaitingKey);
    SetMachineTimeOfDay(driver.platform(), c.first.hours, c.first.minutes, c.first.seconds, c.first.milliseconds);
    ASSERT_EQ(driver.Type("n"), Halt::AwaitingKey);
    EXPECT_EQ(Game().firstMover, c.firstMover);
    ASSERT_EQ(driver.Type("qy"), Halt::AwaitingKey);
    SetMachineTimeOfDay(driver.platform(), c.second.hours, c.second.minutes, c.second.seconds,
                        c.second.milliseconds);
    ASSERT_EQ(driver.Type("n"), Halt::AwaitingKey);
    EXPECT_EQ(Game().firstMover, c.secondMover);
  }
}

TEST(GameBattleSetup, BoardAtTheFirstMoversFirstKeyWait) {
  for (int mover : {kGreen, kRed}) {
    SCOPED_TRACE(mover == kGreen ? "Green first" : "Red first");
    GameDriver driver;
    ASSERT_EQ(driver.StartBattle(mover), Halt::AwaitingKey);
    const int other = game::Opponent(mover);
    const int own = mover == kGreen ? 2 : 4;
    const int iconY[] = {8, 16};
    const int markerY[] = {9, 17};

    // Frame and divider in colour 22, kept as 6 by the 16-colour page.
    EXPECT_EQ(CountColour(0, 0, 319, 0, 6), 320);
    EXPECT_EQ(CountColour(0, 199, 319, 199, 6), 320);
    EXPECT_EQ(CountColour(0, 0, 0, 199, 6), 200);
    EXPECT_EQ(CountColour(319, 0, 319, 199, 6), 200);
    EXPECT_EQ(CountColour(0, 30, 319, 30, 6), 320);

    // Labels and figures: the first mover's fuel, the other side's fuel
    // (0 so far) and both territories.
    for (int row : {2, 3}) {
      EXPECT_EQ(TextAt(row, 12, 4), "FUEL");
      EXPECT_EQ(TextAt(row, 25, 9), "TERRITORY");
      EXPECT_EQ(TextAt(row, 34, 5), "  0.0");
    }
    EXPECT_EQ(TextAt(game::PanelRow(mover), 17, 6), "  40.0");
    EXPECT_EQ(TextAt(game::PanelRow(other), 17, 6), "   0.0");

    // The mover's icon and turn marker; nothing of the other side's; no pen marker.
    const std::string icon = mover == kGreen ? std::string(kCrossShape) : TopLeft7(kBoxShape);
    EXPECT_EQ(PatternAt(8, iconY[mover], 7, 7, own), icon);
    EXPECT_EQ(CountColour(8, iconY[other], 14, iconY[other] + 6, 0), 49);
    EXPECT_EQ(PatternAt(65, markerY[mover], 15, 6, own), Outline(15, 6));
    EXPECT_EQ(CountColour(65, markerY[other], 79, markerY[other] + 5, 0), 90);
    EXPECT_EQ(Pixel(67, mover == kGreen ? 11 : 19), 0);

    // The viewer's frame at (32, 1).
    EXPECT_EQ(CountColour(32, 1, 60, 1, 6), 29);
    EXPECT_EQ(CountColour(32, 29, 60, 29, 6), 29);

    // Only the mover's cursor stands on the field, at its start.
    const float startX[] = {39, 274};
    EXPECT_EQ(Game().sides[mover].cursorX, startX[mover]);
    EXPECT_EQ(Game().sides[mover].cursorY, 112);
    EXPECT_EQ(Game().sides[other].cursorX, startX[other]);
    const std::string_view shape = mover == kGreen ? kCrossShape : kBoxShape;
    const int size = mover == kGreen ? 7 : 8;
    EXPECT_EQ(PatternAt(static_cast<int>(startX[mover]), 112, size, size, 6), shape);
    const int cursorPixels = mover == kGreen ? 20 : 28;
    EXPECT_EQ(CountColour(1, 31, 318, 198, 0), 318 * 168 - cursorPixels);
    EXPECT_EQ(Game().turnNumber, 2);
    EXPECT_EQ(Game().helpViewerOn, 1);
  }
}

}  // namespace
}  // namespace terrivox::game_test
