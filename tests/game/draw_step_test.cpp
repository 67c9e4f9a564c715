// Pen-down steps: the pixel drawn, the cursor moved, and the cost by the
// colour under the step and the connection rule.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_drawing.h"
#include "game/game_driver.h"
#include "game/game_state.h"

namespace terrivox::game_test {
namespace {

using game::Game;
using game::kGreen;
using game::kRed;

// What a fixture pixel holds, relative to the side that steps; ColourFor turns it into a colour
// index.
enum Under { kBlack, kOwn, kEnemy, kOther };

// One pixel of a fixture, placed relative to the cursor centre before the step, not the centre
// after it.
struct Dot {
  int dx, dy;  // from the cursor's centre
  Under colour;
};

// cost is what the step must take from the fuel. chargeDiagonal is the value Game().chargeDiagonal
// must hold after the step: 1 when no own colour is a straight neighbour of the new centre.
struct StepCase {
  const char* situation;
  std::vector<Dot> fixture;
  char key;
  long double cost;
  float chargeDiagonal;
};

// Held as long double so that before - cost subtracts at extended precision and rounds to float
// once, as the expectations below need.
const long double kRoot2 = 1.41421354f;  // PowerOf(2, 0.5) stored in single precision

// Keys move like a keypad: '6' is +1 in x, '3' is +1 in x and y, '8' is -1 in y. Example: '8' onto
// the enemy's colour with no own neighbour costs kRoot2 × 1.5 ≈ 2.1213, leaving about 37.8787 of
// 40.
const StepCase kStepCases[] = {
    {"straight on black, no own colour next to the new centre", {}, '6', kRoot2, 1},
    {"straight on black next to the own colour", {{0, 0, kOwn}}, '6', 1, 0},
    {"diagonal on black, no own colour next to the new centre", {}, '3', kRoot2, 1},
    {"diagonal on black landing straight next to the own colour", {{2, -1, kOwn}}, '9', 1, 0},
    {"straight onto the own colour", {{-1, 0, kOwn}}, '4', 0, 1},
    {"diagonal onto the own colour next to the own colour", {{-1, -1, kOwn}, {-1, 0, kOwn}}, '7', 0, 0},
    {"straight onto the enemy's colour next to the own colour", {{0, 0, kOwn}, {0, 1, kEnemy}}, '2', 1.5, 0},
    {"straight onto the enemy's colour, no own colour next to it", {{0, -1, kEnemy}}, '8', kRoot2 * 1.5L, 1},
    {"diagonal onto the enemy's colour, no own colour next to it", {{1, -1, kEnemy}}, '9', kRoot2 * 1.5L, 1},
    {"straight onto a colour of neither side", {{1, 0, kOther}}, '6', 0, 1},
};

// Green owns 2 and Red 4, so 6 - own names the other side's colour. Colour 15 belongs to neither
// side.
int ColourFor(int side, Under under) {
  const int own = side == kGreen ? 2 : 4;
  switch (under) {
    case kBlack: return 0;
    case kOwn: return own;
    case kEnemy: return 6 - own;
    case kOther: return 15;
  }
  return -1;
}

TEST(GameDrawStep, CostOfAStepBySituation) {
  for (int side : {kGreen, kRed}) {
    for (const StepCase& c : kStepCases) {
      SCOPED_TRACE(::testing::Message() << (side == kGreen ? "Green: " : "Red: ") << c.situation);
      GameDriver driver;
      ASSERT_EQ(driver.StartBattle(side), Halt::AwaitingKey);
      constexpr int cx = 150, cy = 100;  // the cursor's centre
      // The cursor block's top-left corner is its centre minus 3 on each axis.
      PlaceCursor(side, cx - 3, cy - 3);
      // The fixture is plotted while the cursor is erased, and the cursor is then drawn back over
      // it.
      WithCursorLifted(side, [&] {
        for (const Dot& dot : c.fixture) game::PlotPixel(cx + dot.dx, cy + dot.dy, ColourFor(side, dot.colour));
      });
      // The space lowers the pen. The fuel check confirms the battle's opening 40 before the step.
      ASSERT_EQ(driver.Type(" "), Halt::AwaitingKey);
      const float before = Game().sides[side].fuel;
      ASSERT_EQ(before, 40);
      ASSERT_EQ(driver.Type(std::string(1, c.key)), Halt::AwaitingKey);
      const float after = Game().sides[side].fuel;
      // Exact equality holds because cost is subtracted once and rounded to float once.
      // EXPECT_NEAR additionally bounds the amount taken.
      EXPECT_EQ(after, static_cast<float>(before - c.cost));
      EXPECT_NEAR(before - after, static_cast<double>(c.cost), 2e-6);
      EXPECT_EQ(Game().chargeDiagonal, c.chargeDiagonal);
      // The new centre holds the side's colour; the cursor stands once around it.
      const game::SideState& mover = Game().sides[side];
      const int x = static_cast<int>(mover.cursorX);
      const int y = static_cast<int>(mover.cursorY);
      EXPECT_EQ(Pixel(x + 3, y + 3), ColourFor(side, kOwn));
      // Colour 6 on the field must be the cursor alone: 20 pixels for Green's cross, 28 for Red's
      // box. With the cursor lifted, none may remain.
      EXPECT_EQ(CountColour(1, 31, 318, 198, 6), side == kGreen ? 20 : 28);
      WithCursorLifted(side, [] { EXPECT_EQ(CountColour(1, 31, 318, 198, 6), 0); });
    }
  }
}

// A step draws one pixel; the fuel figure follows every step.
TEST(GameDrawStep, LineOfStepsAndTheFuelFigure) {
  GameDriver driver;
  ASSERT_EQ(driver.StartBattle(kGreen), Halt::AwaitingKey);
  ASSERT_EQ(driver.Type(" 6663"), Halt::AwaitingKey);
  // The diagonal step lands straight next to nothing of Green's.
  float expected = 40;
  // Fuel 40 - 1.414 - 1 - 1 - 1.414 ≈ 35.17, which shows as " 35.2". The first step has no own
  // pixel beside its new centre, and each straight step after it has the previous one.
  for (long double cost : {kRoot2, 1.0L, 1.0L, kRoot2}) expected = static_cast<float>(expected - cost);
  EXPECT_EQ(Game().sides[kGreen].fuel, expected);
  EXPECT_EQ(TextAt(2, 18, 5), " 35.2");
  EXPECT_EQ(Game().sides[kGreen].cursorX, 43);
  EXPECT_EQ(Game().sides[kGreen].cursorY, 113);
  WithCursorLifted(kGreen, [] {
    // Centres run (42, 115) to (46, 116). Lowering the pen draws nothing, so only the four new
    // centres hold Green's colour.
    EXPECT_EQ(PatternAt(42, 115, 5, 2, 2), ".###./....#");
    EXPECT_EQ(CountColour(1, 31, 318, 198, 2), 4);
  });
}

}  // namespace
}  // namespace terrivox::game_test
