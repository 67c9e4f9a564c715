// The opening's variables, the choice of the first mover, and the battle
// board at the first mover's first key wait: frame, divider, labels, panel
// markers, cursor and figures, pixel for pixel.

#include <gtest/gtest.h>

#include <string>

#include "game/game_driver.h"
#include "game/game_flow.h"
#include "game/game_state.h"
#include "game/start_game.h"
#include "headless/machine_clock.h"
#include "numbers/random_numbers.h"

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

// The opening clears every variable before it sets the constants. A
// machine's game starts from fresh records, so the routine here first plays
// a battle and answers "Y" at the play-again question, and only then starts
// the game over: whatever the battle left must be gone at the title page.
TEST(GameBattleSetup, OpeningLeavesOnlyTheConstantsSet) {
  GameDriver driver;
  ASSERT_EQ(driver.StartRoutine([] {
    OpenGame();
    for (game::Jump jump{game::Stage::Title};;) {
      const game::Jump next = game::RunStage(jump);
      if (jump.stage == game::Stage::AskPlayAgain && next.stage == game::Stage::AskInstructions) break;
      jump = next;
    }
    StartGame();
  }),
            Halt::AwaitingKey);
  ASSERT_EQ(driver.Type(" "), Halt::AwaitingKey);
  ASSERT_EQ(driver.BeginBattle(kGreen), Halt::AwaitingKey);
  // Green draws and paints a little, hides the viewer and ends its turn;
  // Red lowers its pen, steps and quits.
  ASSERT_EQ(driver.Type(" 66663 8pH^"), Halt::AwaitingKey);
  ASSERT_EQ(driver.Type(" 4 q"), Halt::AwaitingKey);
  ASSERT_NE(Game().turnNumber, 0);
  ASSERT_NE(Game().walkSteps, 0);
  ASSERT_FALSE(Game().sides[kRed].lastKey.empty());
  ASSERT_EQ(driver.Type("y"), Halt::AwaitingKey);
  ASSERT_EQ(TextAt(23, 10, 11), "JK Vellanor") << "the title page of the game started over";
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
  // Every other variable, text and array element too.
  game::GameState opening;
  opening.screenMaxX = 319;
  opening.screenMaxY = 199;
  opening.frameColor = 22;
  opening.promptFrameColor = 12;
  opening.greenColor = 2;
  opening.redColor = 4;
  EXPECT_TRUE(g == opening) << "a variable of the battle survived the opening";
}

// Times of day whose draws lie just either side of 0.5. Every state the
// battle's draw can reach ends in the same byte (0xC3 in a machine's first
// battle, 0x7A in its second), so these are the nearest to 0.5 there are:
// 0.499996364 and 0.500011623, then 0.499992013 and 0.500007272.
constexpr TimeOfDay kDrawJustBelowHalf{10, 26, 54, 698};
constexpr TimeOfDay kDrawJustAboveHalf{10, 50, 27, 281};
constexpr TimeOfDay kDrawJustBelowHalfAgain{10, 22, 46, 17};
constexpr TimeOfDay kDrawJustAboveHalfAgain{10, 12, 12, 775};

// The named times pick the first mover (1 exactly when the random value is
// below 0.5), in a first battle and in the next one.
TEST(GameBattleSetup, TimeOfDayPicksTheFirstMover) {
  struct Case {
    TimeOfDay first, second;
    float firstMover, secondMover;
    float firstDraw, secondDraw;  // NextRandom's draws in the two battles
  };
  const Case cases[] = {{kGreenMovesFirst, kRedMovesFirstAgain, 1, 2, 0.035091579f, 0.952232003f},
                        {kRedMovesFirst, kGreenMovesFirstAgain, 2, 1, 0.736889064f, 0.155494332f},
                        {kDrawJustBelowHalf, kDrawJustAboveHalfAgain, 1, 2, 0.499996364f, 0.500007272f},
                        {kDrawJustAboveHalf, kDrawJustBelowHalfAgain, 2, 1, 0.500011623f, 0.499992013f}};
  for (const Case& c : cases) {
    GameDriver driver;
    ASSERT_EQ(driver.Start(), Halt::AwaitingKey);
    ASSERT_EQ(driver.Type(" "), Halt::AwaitingKey);
    SetMachineTimeOfDay(driver.platform(), c.first.hours, c.first.minutes, c.first.seconds, c.first.milliseconds);
    ASSERT_EQ(driver.Type("n"), Halt::AwaitingKey);
    EXPECT_EQ(Game().firstMover, c.firstMover);
    // NextRandom(0) repeats the last draw without drawing.
    EXPECT_EQ(NextRandom(0, kRandomArgumentGiven), c.firstDraw) << "the first battle's draw";
    ASSERT_EQ(driver.Type("qy"), Halt::AwaitingKey);
    SetMachineTimeOfDay(driver.platform(), c.second.hours, c.second.minutes, c.second.seconds,
                        c.second.milliseconds);
    ASSERT_EQ(driver.Type("n"), Halt::AwaitingKey);
    EXPECT_EQ(Game().firstMover, c.secondMover);
    EXPECT_EQ(NextRandom(0, kRandomArgumentGiven), c.secondDraw) << "the second battle's draw";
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
