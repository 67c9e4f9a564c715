/*
 * Tests for DrawLine's lines, box outlines and filled boxes on the graphics page, and for the
 * ClipLine function beneath them. Coordinates round to the nearest integer with ties to even, and
 * a line sets one pixel per step of its longer axis. The given mask decides which points and
 * colour come from the arguments and which from the graphics cursor or the foreground, and whether
 * a 16-bit pattern applies. ClipLine moves off-page ends onto the rectangle and reports how many
 * steps were cut from the first end, which keeps a clipped pattern in phase. Drawing leaves the
 * cursor on the second point.
 */
#include "screen/lines.h"

#include <algorithm>
#include <cstdlib>

#include "numbers/numeric_conversion.h"

#include "screen/draw_line.h"
#include "screen/pixels.h"
#include "screen_fixture.h"

namespace terrivox {
namespace {

using LinesTest = testing::GameScreen;

constexpr std::uint32_t kGame = kLineFirstPointGiven | kLineColorGiven;  // the game's mask 9

TEST_F(LinesTest, ShallowLineSteppedInSinglePrecision) {
  DrawLine(0, 0, 10, 3, 4, kLineKind, 0, kGame);
  // Each row is y = 3x / 10 rounded: x = 4 gives 1.2 → row 1, and x = 9 gives 2.7 → row 3. There
  // is one pixel per column, 11 in all.
  const int rows[11] = {0, 0, 1, 1, 1, 2, 2, 2, 2, 3, 3};
  for (int x = 0; x <= 10; ++x) {
    for (int y = 0; y < 6; ++y) EXPECT_EQ(Pixel(x, y), y == rows[x] ? 4 : 0) << x << "," << y;
  }
  EXPECT_EQ(CountColour(4), 11);
  // The cursor ends on the second point.
  EXPECT_EQ(Page().graphicsX, 10);
  EXPECT_EQ(Page().graphicsY, 3);
}

TEST_F(LinesTest, SteepLineHasOnePixelPerRow) {
  DrawLine(0, 0, 3, 10, 4, kLineKind, 0, kGame);
  // The same rounding with the axes swapped: one pixel per row, its column chosen by 3y / 10.
  const int columns[11] = {0, 0, 1, 1, 1, 2, 2, 2, 2, 3, 3};
  for (int y = 0; y <= 10; ++y) EXPECT_EQ(Pixel(columns[y], y), 4) << y;
  EXPECT_EQ(CountColour(4), 11);
}

TEST_F(LinesTest, EndPointsAndPixelCounts) {
  struct Case {
    float x1, y1, x2, y2;
    int pixels;
  } cases[] = {
      {5, 5, 5, 5, 1},       // a single point
      {0, 7, 319, 7, 320},   // horizontal
      {300, 7, 20, 7, 281},  // right to left
      {9, 199, 9, 0, 200},   // bottom to top
      {0, 0, 50, 50, 51},    // diagonal: one step in both directions each time
      {50, 0, 0, 50, 51},   {0, 0, 318, 199, 319}, {2.5f, 3.5f, 8.5f, 3.5f, 7},  // (2, 4) to (8, 4)
  };
  // The pixel count is the longer side plus one, e.g. 318 - 0 + 1 = 319 for the last diagonal
  // case; the half-point case rounds to (2, 4) and (8, 4), giving 7 pixels.
  for (const Case& c : cases) {
    ClearScreen(0, 0, 0);
    DrawLine(c.x1, c.y1, c.x2, c.y2, 2, kLineKind, 0, kGame);
    EXPECT_EQ(CountColour(2), c.pixels) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    // Both ends, after the same rounding, must be set whatever the direction of the line.
    const int x1 = RoundToInteger(c.x1), y1 = RoundToInteger(c.y1);
    const int x2 = RoundToInteger(c.x2), y2 = RoundToInteger(c.y2);
    EXPECT_EQ(Pixel(x1, y1), 2);
    EXPECT_EQ(Pixel(x2, y2), 2);
  }
}

TEST_F(LinesTest, BoxOutlineOfThePageSetsExactlyTheBorder) {
  DrawLine(0, 0, 319, 199, 6, kBoxOutlineKind, 0, kGame);
  // Two full rows of 320 plus two columns of 198 between them: 640 + 396 = 1036.
  EXPECT_EQ(CountColour(6), 1036);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool border = x == 0 || y == 0 || x == 319 || y == 199;
      ASSERT_EQ(Pixel(x, y), border ? 6 : 0) << x << "," << y;
    }
  }
}

TEST_F(LinesTest, BoxOutlineReachingOffThePageIsClipped) {
  DrawLine(-10, 10, 20, 300, 3, kBoxOutlineKind, 0, kGame);
  // Only the top edge (x 0..20, y 10) and the right edge (x 20, y 10..199).
  EXPECT_EQ(CountColour(3), 21 + 190 - 1 + 0);
  EXPECT_EQ(Pixel(0, 10), 3);
  EXPECT_EQ(Pixel(20, 199), 3);
  // The left edge lies at x = -10, so column 0 below the top edge stays empty.
  EXPECT_EQ(Pixel(0, 11), 0);
}

TEST_F(LinesTest, FilledBoxIsClampedToThePage) {
  // Corners may come in either order. Colour 21 AND 15 = 5, and the box from -5..3 by -5..2 keeps
  // 4 × 3 pixels on the page.
  DrawLine(3, 2, -5, -5, 21, kFilledBoxKind, 0, kGame);
  EXPECT_EQ(CountColour(5), 12);  // (0..3, 0..2), colour 21 AND 15
  EXPECT_EQ(Pixel(3, 2), 5);
  // The cursor takes the unclamped second point.
  EXPECT_EQ(Page().graphicsX, -5);
  DrawLine(400, 10, 330, 20, 5, kFilledBoxKind, 0, kGame);  // wholly outside
  EXPECT_EQ(CountColour(5), 12);
}

TEST_F(LinesTest, GivenBitsPlaceThePoints) {
  struct Case {
    float cursorX, cursorY, x1, y1, x2, y2;
    std::uint32_t given;
    int fromX, fromY, toX, toY;
  } cases[] = {
      {10, 10, 0, 0, 20, 10, kLineColorGiven, 10, 10, 20, 10},  // first point is the cursor
      {0, 0, 10, 20, 5, 0, kGame | kLineSecondRelative, 10, 20, 15, 20},
      {100, 100, -10, 0, 0, 5, kGame | kLineFirstRelative | kLineSecondRelative, 90, 100, 90, 105},
      {100, 100, -10, 0, 50, 50, kGame | kLineFirstRelative, 90, 100, 50, 50},
  };
  // Without kLineFirstPointGiven the line starts at the cursor. A relative second point is added
  // to the first point, not the cursor, as (90, 100) + (0, 5) shows, while a relative first point
  // is added to the cursor.
  for (const Case& c : cases) {
    ClearScreen(0, 0, 0);
    Page().graphicsX = c.cursorX;
    Page().graphicsY = c.cursorY;
    DrawLine(c.x1, c.y1, c.x2, c.y2, 9, kLineKind, 0, c.given);
    EXPECT_EQ(Pixel(c.fromX, c.fromY), 9) << c.given;
    EXPECT_EQ(Pixel(c.toX, c.toY), 9) << c.given;
    EXPECT_EQ(Page().graphicsX, c.toX);
    EXPECT_EQ(Page().graphicsY, c.toY);
  }
}

TEST_F(LinesTest, ColourAndKindDefaults) {
  DrawLine(0, 0, 4, 0, 3, kLineKind, 0, kLineFirstPointGiven);  // no colour: foreground
  EXPECT_EQ(CountColour(15), 5);
  // Leaving out the colour also sets drawColor to the foreground, 15.
  EXPECT_EQ(Page().drawColor, 15u);
  DrawLine(0, 5, 4, 5, 3, 7, 0, kGame);  // unknown kind: nothing drawn, cursor moved
  EXPECT_EQ(CountColour(3), 0);
  EXPECT_EQ(Page().graphicsY, 5);
  // An unknown kind still records its given colour.
  EXPECT_EQ(Page().drawColor, 3u);
  DrawLine(0, 8, 15, 8, 3, kLineKind, 0x00FF, kGame);  // a pattern without its bit: solid
  EXPECT_EQ(CountColour(3), 16);
}

// A pattern runs on across the part cut off by clipping: pixel k of the
// line (counted from its unclipped start) is set when bit 15 - k mod 16 is.
TEST_F(LinesTest, ClippedPatternContinuesFromTheUnclippedStart) {
  constexpr std::uint16_t kPattern = 0xC8A3;
  struct Case {
    int x1, y1, x2, y2;
  } cases[] = {
      {-5, 10, 30, 10},      // cut at the left
      {7, -20, 7, 40},       // cut at the top
      {330, 50, 290, 50},    // from the right, leftwards
      {-10, -10, 20, 20},    // diagonal through the corner
      {-8, 5, 330, 5},       // both ends cut
      {100, 230, 100, 150},  // from below, upwards
      {0, 60, 40, 60},       // not cut at all
  };
  for (const Case& c : cases) {
    ClearScreen(0, 0, 0);
    DrawLine(static_cast<float>(c.x1), static_cast<float>(c.y1), static_cast<float>(c.x2),
             static_cast<float>(c.y2), 12, kLineKind, kPattern, kGame | kLinePatternGiven);
    // The reference walks the unclipped line: steps is its longer side, and sx, sy are the signs
    // of its direction (-1, 0 or 1). Every case is horizontal, vertical or at 45 degrees, so k ×
    // (sx, sy) hits each pixel exactly.
    const int steps = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1));
    const int sx = (c.x2 > c.x1) - (c.x2 < c.x1);
    const int sy = (c.y2 > c.y1) - (c.y2 < c.y1);
    int expected = 0;
    for (int k = 0; k <= steps; ++k) {
      const int x = c.x1 + k * sx, y = c.y1 + k * sy;
      // Off-page points still advance k, which is what keeps the pattern in phase.
      if (x < 0 || x > 319 || y < 0 || y > 199) continue;
      const bool on = (kPattern >> (15 - k % 16)) & 1;
      EXPECT_EQ(Pixel(x, y), on ? 12 : 0) << c.x1 << "," << c.y1 << " pixel " << k;
      expected += on;
    }
    EXPECT_EQ(CountColour(12), expected) << c.x1 << "," << c.y1;
  }
}

TEST(ClipLine, MovesOutsideEndsOntoTheRectangle) {
  // Inclusive bounds: x 0..319 and y 0..199.
  const ClipRectangle page{0, 0, 319, 199};
  // For (5, -30)-(15, 70), at y = 0 the line has moved 30 of 100 rows, so x = 5 + 10 × 30 / 100 =
  // 8 and 30 steps are cut. For (400, 100)-(200, 300), it reaches x = 319 after 81 steps, at y =
  // 181.
  struct Case {
    LineEnds in;
    bool visible;
    LineEnds out;
    // The number of steps of the longer axis removed from the first end; cuts at the second end
    // don't count, which is why (10, 10)-(10, 500) gives 0.
    std::int64_t cutOff;
  } cases[] = {
      {{10, 10, 20, 30}, true, {10, 10, 20, 30}, 0},
      {{5, 5, 5, 5}, true, {5, 5, 5, 5}, 0},
      {{-5, 5, -5, 5}, false, {}, 0},
      {{-5, 5, -1, 50}, false, {}, 0},      // both left
      {{5, 205, 100, 300}, false, {}, 0},   // both below
      {{-20, 190, 30, 260}, false, {}, 0},  // passes below the corner
      {{-10, 5, 10, 5}, true, {0, 5, 10, 5}, 10},
      {{-10, -10, 400, 400}, true, {0, 0, 199, 199}, 10},
      {{5, -30, 15, 70}, true, {8, 0, 15, 70}, 30},
      {{-3, 0, 4, 3}, true, {0, 1, 4, 3}, 3},  // 1.2857 rounds to 1
      {{330, 100, 300, 100}, true, {319, 100, 300, 100}, 11},
      {{10, 10, 10, 500}, true, {10, 10, 10, 199}, 0},
      {{400, 100, 200, 300}, true, {319, 181, 301, 199}, 81},
  };
  for (const Case& c : cases) {
    LineEnds line = c.in;
    // Starting at -1 shows that ClipLine writes the cut count for every visible case, including 0.
    std::int64_t cutOff = -1;
    ASSERT_EQ(ClipLine(line, page, &cutOff), c.visible) << c.in.x1 << "," << c.in.y1;
    // For invisible lines only the false result is checked; their ends are not compared.
    if (!c.visible) continue;
    EXPECT_EQ(line.x1, c.out.x1) << c.in.x1 << "," << c.in.y1;
    EXPECT_EQ(line.y1, c.out.y1) << c.in.x1 << "," << c.in.y1;
    EXPECT_EQ(line.x2, c.out.x2) << c.in.x1 << "," << c.in.y1;
    EXPECT_EQ(line.y2, c.out.y2) << c.in.x1 << "," << c.in.y1;
    EXPECT_EQ(cutOff, c.cutOff) << c.in.x1 << "," << c.in.y1;
  }
}

TEST_F(LinesTest, PendingErrorLeavesThePageAndCursorAlone) {
  RaiseError(kIllegalFunctionCall);
  const auto before = Snapshot();
  DrawLine(0, 0, 319, 199, 6, kBoxOutlineKind, 0, kGame);
  DrawLine(0, 0, 319, 199, 6, kFilledBoxKind, 0, kGame);
  SetPixel(3, 3, 4, kPixelColorGiven);
  EXPECT_EQ(Snapshot(), before);
  // The cursor keeps the fixture's (160, 100) because none of the calls moves it while an error is
  // pending.
  EXPECT_EQ(Page().graphicsX, 160);
  EXPECT_EQ(Page().graphicsY, 100);
}

}  // namespace
}  // namespace terrivox
