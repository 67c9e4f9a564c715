// Painting: each case draws a small fixture on the battle field with the
// runtime's drawing operations, puts Green's cursor there and presses "p".
// A fill turns the region inside the outline to green and changes nothing
// else; a refusal plays RefuseTone and changes nothing at all.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <vector>

#include "game/game_drawing.h"
#include "game/game_driver.h"
#include "game/game_state.h"

namespace terrivox::game_test {
namespace {

using game::DrawBox;
using game::DrawSegment;
using game::Game;
using game::kGreen;
using game::kRed;
using game::PlotPixel;

constexpr int kGreenColour = 2;
constexpr int kRedColour = 4;

// The fixture rectangle: x 100 to 160, y 60 to 100.
void Rectangle() { DrawBox(100, 60, 160, 100, kGreenColour); }
bool InsideRectangle(int x, int y) { return x > 100 && x < 160 && y > 60 && y < 100; }

// A diamond of diagonal steps around (130, 80), corners 20 pixels out.
void Diamond() {
  DrawSegment(130, 60, 150, 80, kGreenColour);
  DrawSegment(150, 80, 130, 100, kGreenColour);
  DrawSegment(130, 100, 110, 80, kGreenColour);
  DrawSegment(110, 80, 130, 60, kGreenColour);
}
bool InsideDiamond(int x, int y) { return std::abs(x - 130) + std::abs(y - 80) < 20; }

const float kAny = std::numeric_limits<float>::quiet_NaN();

struct PaintCase {
  const char* name;
  std::function<void()> draw;
  int centreX, centreY;                  // the cursor's centre
  std::function<bool(int, int)> inside;  // the region that turns the side's colour; none when refused
  float turnCount;                       // as the walk leaves it; NaN when not looked at
  // Where the search ended and how many passes the walk made; NaN when not
  // looked at.
  float searchX = kAny, searchY = kAny;
  float walkSteps = kAny;
  int side = kGreen;  // the side that paints
};

// Green's outline around most of the field, x 2 to 316 and y 33 to 196,
// with `teeth` teeth of Green's colour hanging from its top edge, at x 8,
// 12, 16, ..., down to y 180, the last of them down to `lastBottom`. The
// walk around the inside goes down and up every tooth.
void Comb(int teeth, int lastBottom) {
  DrawBox(2, 33, 316, 196, kGreenColour);
  for (int tooth = 0; tooth < teeth; ++tooth) {
    const float x = static_cast<float>(8 + 4 * tooth);
    DrawSegment(x, 34, x, tooth == teeth - 1 ? static_cast<float>(lastBottom) : 180, kGreenColour);
  }
}
// Inside the comb's outline (its teeth are green already).
bool InsideComb(int x, int y) { return x > 2 && x < 316 && y > 33 && y < 196; }

const PaintCase kPaintCases[] = {
    {"closed one-pixel rectangle with black, red and green inside",
     [] {
       Rectangle();
       DrawBox(140, 85, 150, 92, kRedColour);
       game::FillFrom(145, 88, kRedColour);
       PlotPixel(110, 70, kRedColour);
       PlotPixel(111, 70, kRedColour);
       PlotPixel(115, 90, kGreenColour);
     },
     130, 80, InsideRectangle, 4},
    {"centre above the rectangle", Rectangle, 130, 50, nullptr, kAny},
    {"outside of a diamond, centre above its upper-left edge", Diamond, 118, 60, nullptr, -4},
    {"closed outline of diagonal steps", Diamond, 130, 80, InsideDiamond, 4},
    {"a spur from the outline into the region",
     [] {
       Rectangle();
       DrawSegment(100, 80, 120, 80, kGreenColour);
     },
     130, 70, InsideRectangle, 4},
    {"a one-pixel gap in the right wall",
     [] {
       Rectangle();
       PlotPixel(160, 80, 0);
     },
     130, 80, nullptr, kAny},
    {"a one-pixel gap in the top wall",
     [] {
       Rectangle();
       PlotPixel(130, 60, 0);
     },
     130, 80, nullptr, kAny},
    {"a one-pixel gap in the bottom wall below the centre",
     [] {
       Rectangle();
       PlotPixel(130, 100, 0);
     },
     130, 80, nullptr, kAny},
    // 200 passes down, past the frame and off the page, where pixels read -1;
    // the walk starts there, reverses at once and meets its start.
    {"no outline below: the search runs off the page", [] {}, 130, 80, nullptr, -2, 130, 280, 1},
    {"from the bottom row the search leaves the page", [] {}, 200, 195, nullptr, -2, 200, 395, 1},
    {"a two-pixel-thick outline",
     [] {
       Rectangle();
       DrawBox(101, 61, 159, 99, kGreenColour);
     },
     130, 80, [](int x, int y) { return x > 101 && x < 159 && y > 61 && y < 99; }, 4},
    {"a short line rising to the right directly below the centre",
     [] {
       Rectangle();
       DrawSegment(128, 90, 132, 86, kGreenColour);
     },
     130, 75, nullptr, kAny},
    {"a square island below the centre",
     [] {
       Rectangle();
       DrawBox(125, 85, 135, 92, kGreenColour);
       game::FillFrom(130, 88, kGreenColour);
     },
     130, 75, InsideRectangle, 4},
    // The search slides along the bottom edge to (315, 196), below the
    // right wall. A walk may come back on any pass up to its 15999th; at its
    // 16000th it gives up. One pixel more of the last tooth adds two passes.
    {"a walk back to its start on its 15998th pass", [] { Comb(52, 86); }, 277, 190, InsideComb, 4, 315, 196,
     15998},
    {"a walk that would be back on its 16000th pass", [] { Comb(52, 87); }, 277, 190, nullptr, kAny, 315, 196,
     16000},
    // Painting by Red: Red's outline, filled with Red's colour over Green's
    // and black; Green's outline is none of Red's.
    {"Red: a closed rectangle with black and green inside",
     [] {
       DrawBox(100, 60, 160, 100, kRedColour);
       DrawBox(140, 85, 150, 92, kGreenColour);
       game::FillFrom(145, 88, kGreenColour);
       PlotPixel(110, 70, kGreenColour);
       PlotPixel(115, 90, kRedColour);
     },
     130, 80, InsideRectangle, 4, kAny, kAny, kAny, kRed},
    {"Red: a closed outline of diagonal steps",
     [] {
       DrawSegment(130, 60, 150, 80, kRedColour);
       DrawSegment(150, 80, 130, 100, kRedColour);
       DrawSegment(130, 100, 110, 80, kRedColour);
       DrawSegment(110, 80, 130, 60, kRedColour);
     },
     130, 80, InsideDiamond, 4, kAny, kAny, kAny, kRed},
    {"Red: Green's closed rectangle", Rectangle, 130, 80, nullptr, kAny, kAny, kAny, kAny, kRed},
    {"Red: no outline below", [] {}, 130, 80, nullptr, -2, 130, 280, 1, kRed},
};

int ColourOf(int side) { return side == kGreen ? kGreenColour : kRedColour; }

// The side's first key wait (Green's unless named), the fixture drawn, the
// cursor's centre on (cx, cy) and the view shown.
void BattleWithFixture(GameDriver& driver, const std::function<void()>& draw, int cx, int cy, int side = kGreen) {
  ASSERT_EQ(driver.StartBattle(side), Halt::AwaitingKey);
  PlaceCursor(side, static_cast<float>(cx - 3), static_cast<float>(cy - 3));
  WithCursorLifted(side, draw);
  ASSERT_EQ(driver.Type("x"), Halt::AwaitingKey);
  driver.TakeTones();
}

// Every pixel of the field (lifted cursor) is the side's colour (Green's
// unless named) inside the region and as it was before everywhere else.
void ExpectFilled(const std::vector<int>& before, const std::function<bool(int, int)>& inside, int side = kGreen) {
  WithCursorLifted(side, [&] {
    int wrong = 0;
    for (int y = 31; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const int expected = inside(x, y) ? ColourOf(side) : before[static_cast<std::size_t>(y) * 320 + x];
        wrong += Pixel(x, y) != expected ? 1 : 0;
      }
    }
    EXPECT_EQ(wrong, 0) << "pixels of the field other than expected";
  });
}

TEST(GamePaintRequest, FixtureCases) {
  for (const PaintCase& c : kPaintCases) {
    SCOPED_TRACE(c.name);
    GameDriver driver;
    BattleWithFixture(driver, c.draw, c.centreX, c.centreY, c.side);
    std::vector<int> before;
    WithCursorLifted(c.side, [&] { before = PageSnapshot(); });
    const std::vector<int> shown = PageSnapshot();
    ASSERT_EQ(driver.Type("p"), Halt::AwaitingKey);
    if (c.inside) {
      EXPECT_TRUE(driver.TakeTones().empty());
      ExpectFilled(before, c.inside, c.side);
    } else {
      EXPECT_EQ(driver.TakeTones(), std::vector<RecordedTone>{kRefuseTone});
      EXPECT_TRUE(PageSnapshot() == shown) << "a refused request changes nothing";
    }
    if (!std::isnan(c.turnCount)) {
      EXPECT_EQ(Game().turnCount, c.turnCount);
    }
    if (!std::isnan(c.searchX)) {
      EXPECT_EQ(Game().searchX, c.searchX);
      EXPECT_EQ(Game().searchY, c.searchY);
    }
    if (!std::isnan(c.walkSteps)) {
      EXPECT_EQ(Game().walkSteps, c.walkSteps);
    }
    EXPECT_EQ(Game().sides[c.side].fuel, 40) << "painting costs nothing";
    EXPECT_EQ(Game().sides[c.side].cursorX, c.centreX - 3);
  }
}

// Two regions that share a wall fill one at a time, each from inside.
TEST(GamePaintRequest, TwoRegionsSharingAWallFillSeparately) {
  GameDriver driver;
  BattleWithFixture(
      driver,
      [] {
        Rectangle();
        DrawSegment(130, 60, 130, 100, kGreenColour);
      },
      115, 80);
  std::vector<int> before;
  WithCursorLifted(kGreen, [&] { before = PageSnapshot(); });
  ASSERT_EQ(driver.Type("p"), Halt::AwaitingKey);
  auto left = [](int x, int y) { return InsideRectangle(x, y) && x < 130; };
  ExpectFilled(before, left);
  PlaceCursor(kGreen, 142, 77);
  ASSERT_EQ(driver.Type("p"), Halt::AwaitingKey);
  ExpectFilled(before, InsideRectangle);
  EXPECT_TRUE(driver.TakeTones().empty());
}

// The centre on a pixel of the side's colour: refused at once, before the
// cursor is lifted or the search begins.
TEST(GamePaintRequest, CentreOnTheOwnColourIsRefusedAtOnce) {
  GameDriver driver;
  BattleWithFixture(
      driver,
      [] {
        Rectangle();
        PlotPixel(130, 80, kGreenColour);
      },
      130, 80);
  Game().turnCount = 7;
  Game().searchX = -5;
  const std::vector<int> shown = PageSnapshot();
  ASSERT_EQ(driver.Type("P"), Halt::AwaitingKey);
  EXPECT_EQ(driver.TakeTones(), std::vector<RecordedTone>{kRefuseTone});
  EXPECT_TRUE(PageSnapshot() == shown);
  EXPECT_EQ(Game().walkSteps, 0);
  EXPECT_EQ(Game().turnCount, 7);
  EXPECT_EQ(Game().searchX, -5);
}

// Painting with keys: a closed outline drawn with the pen, then "p" inside.
TEST(GamePaintRequest, OutlineDrawnWithThePenThenPainted) {
  GameDriver driver;
  ASSERT_EQ(driver.StartBattle(kGreen), Halt::AwaitingKey);
  // Pen down at centre (42, 115): a 7 × 7 square outline, 24 steps.
  ASSERT_EQ(driver.Type(" 666666222222444444888888 "), Halt::AwaitingKey);
  ASSERT_EQ(Game().sides[kGreen].cursorX, 39);
  ASSERT_EQ(Game().turnNumber, 2);
  std::vector<int> before;
  WithCursorLifted(kGreen, [&] { before = PageSnapshot(); });
  ASSERT_EQ(driver.Type("3p"), Halt::AwaitingKey);
  ExpectFilled(before, [](int x, int y) { return x > 42 && x < 48 && y > 115 && y < 121; });
}

}  // namespace
}  // namespace terrivox::game_test
