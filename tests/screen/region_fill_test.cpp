/*
 * Tests for FillRegion, a 4-connected flood fill of the drawing page bounded by a border colour
 * and the page's clipping rectangle. ExpectedFill gives the reference result by depth-first
 * search, so the fill can be checked pixel by pixel on drawn shapes and random pages. Colours and
 * the start point come from the given mask, with foreground defaults and colours masked to four
 * bits. The start may be taken relative to the graphics cursor, which a call moves to the start
 * point. Further tests cover starts on a border or off the page, repeated and clipped fills that
 * must leave nothing behind, and refused requests.
 */
#include "screen/region_fill.h"

#include <random>

#include "screen/draw_line.h"
#include "screen_fixture.h"

namespace terrivox {
namespace {

using RegionFillTest = testing::GameScreen;

constexpr std::uint32_t kFillAndBorder = kFillColorGiven | kBorderColorGiven;  // the game's mask 6
// The line mask used to draw borders: first point and colour given.
constexpr std::uint32_t kLineMask = kLineFirstPointGiven | kLineColorGiven;

// The 4-connected set of non-border pixels reachable from (x, y) inside the
// clipping rectangle, each set to the fill colour: the result the fill must
// give, by a plain depth-first search.
std::vector<std::uint8_t> ExpectedFill(std::vector<std::uint8_t> page, int x, int y, std::uint8_t fill,
                                       std::uint8_t border, int left = 0, int top = 0, int right = 319,
                                       int bottom = 199) {
  // Each pixel is visited at most once, so the search ends even when the fill colour is already
  // present.
  std::vector<bool> seen(page.size());
  std::vector<std::pair<int, int>> stack;
  // A border pixel at the start means no fill at all.
  if (page[y * 320 + x] != border) stack.emplace_back(x, y);
  while (!stack.empty()) {
    const auto [px, py] = stack.back();
    stack.pop_back();
    // Neighbours outside the clipping rectangle are dropped here, so both the page edges and the
    // clip stop the search.
    if (px < left || px > right || py < top || py > bottom || seen[py * 320 + px]) continue;
    seen[py * 320 + px] = true;
    // Pixels of the fill colour are no barrier; only the border stops the spread.
    if (page[py * 320 + px] == border) continue;
    page[py * 320 + px] = fill;
    stack.emplace_back(px - 1, py);
    stack.emplace_back(px + 1, py);
    stack.emplace_back(px, py - 1);
    stack.emplace_back(px, py + 1);
  }
  return page;
}

// Writes the page's inclusive clipping bounds directly.
void SetClip(int left, int top, int right, int bottom) {
  ScreenImage& page = DrawingPage();
  page.clipLeft = left;
  page.clipTop = top;
  page.clipRight = right;
  page.clipBottom = bottom;
}

TEST_F(RegionFillTest, EmptyPageFillsToTheEdges) {
  FillRegion(160, 100, 3, 4, 0, kFillAndBorder);
  EXPECT_EQ(CountColour(3), 64'000);
  EXPECT_EQ(Page().drawColor, 3u);
  // The cursor takes the start point.
  EXPECT_EQ(Page().graphicsX, 160);
  // Pixels of the fill colour are no barrier: fill through them again.
  FillRegion(0, 0, 5, 4, 0, kFillAndBorder);
  EXPECT_EQ(CountColour(5), 64'000);
}

TEST_F(RegionFillTest, DiagonalLineStopsTheFillAlthoughItsPixelsTouchOnlyAtCorners) {
  DrawLine(0, 0, 199, 199, 4, kLineKind, 0, kLineMask);
  FillRegion(100, 10, 1, 4, 0, kFillAndBorder);
  // The 200 diagonal pixels meet only at corners, yet the 4-connected fill cannot pass between
  // them. Left of the line, rows 1..199 hold 1 + 2 + ... + 199 = 19,900 pixels that must stay 0.
  EXPECT_EQ(CountColour(4), 200);
  EXPECT_EQ(CountColour(1), 64'000 - 200 - 19'900);  // everything right of the diagonal
  for (int y = 1; y < 200; ++y) {
    for (int x = 0; x < y; ++x) ASSERT_EQ(Pixel(x, y), 0) << x << "," << y;
  }
}

TEST_F(RegionFillTest, ShallowLoopOfLinesKeepsTheFillInside) {
  // A triangle whose edges step diagonally.
  DrawLine(50, 50, 150, 80, 2, kLineKind, 0, kLineMask);
  DrawLine(150, 80, 90, 160, 2, kLineKind, 0, kLineMask);
  DrawLine(90, 160, 50, 50, 2, kLineKind, 0, kLineMask);
  // The reference runs on a copy of the page taken before the fill.
  const auto expected = ExpectedFill(Snapshot(), 95, 90, 6, 2);
  FillRegion(95, 90, 6, 2, 0, kFillAndBorder);
  EXPECT_EQ(Snapshot(), expected);
  EXPECT_GT(CountColour(6), 3000);
  EXPECT_EQ(Pixel(0, 0), 0);
  EXPECT_EQ(Pixel(319, 199), 0);
}

TEST_F(RegionFillTest, FillColourAsBorderTakesEveryEnclosedColour) {
  DrawLine(10, 10, 60, 40, 2, kBoxOutlineKind, 0, kLineMask);  // the side's outline
  DrawLine(20, 15, 30, 25, 4, kFilledBoxKind, 0, kLineMask);   // the opponent's pixels inside
  DrawLine(40, 20, 50, 30, 6, kBoxOutlineKind, 0, kLineMask);
  Poke(100, 100, 4);                             // outside the loop
  FillRegion(12, 12, 2, 0, 0, kFillColorGiven);  // mask 2: border = fill
  for (int y = 10; y <= 40; ++y) {
    for (int x = 10; x <= 60; ++x) ASSERT_EQ(Pixel(x, y), 2) << x << "," << y;
  }
  // The whole outline box, 51 × 31 pixels, ends in colour 2, including the enclosed 4 and 6
  // pixels, while the 4 outside the loop is kept.
  EXPECT_EQ(CountColour(2), 51 * 31);
  EXPECT_EQ(Pixel(100, 100), 4);
  EXPECT_EQ(Pixel(9, 9), 0);
}

TEST_F(RegionFillTest, DefaultColoursComeFromTheForegroundAndAreMasked) {
  FillRegion(5, 5, 0, 0, 0, 0);  // no colours: foreground 15, border 15
  EXPECT_EQ(CountColour(15), 64'000);
  ClearScreen(0, 0, 0);
  DrawLine(0, 100, 319, 100, 2, kLineKind, 0, kLineMask);
  FillRegion(5, 5, 18, 0, 0, kFillColorGiven);  // fill 18 -> 2, border 18 -> 2
  // Unlike SetPixel, the fill records the masked colour, 2.
  EXPECT_EQ(Page().drawColor, 2u);
  // Rows 0 to 100, counting the line's row since it already has the border colour 2, make 320 ×
  // 101.
  EXPECT_EQ(CountColour(2), 320 * 101);
}

TEST_F(RegionFillTest, NothingHappensOnABorderPixelOrOutsideThePage) {
  Poke(10, 10, 4);
  const auto before = Snapshot();
  // (10, 10) is the border pixel itself, and -0.6 rounds to -1, off the page.
  struct Case {
    float x, y;
  } cases[] = {{10, 10}, {-1, 10}, {320, 10}, {10, -1}, {10, 200}, {-0.6f, 0}};
  for (const Case& c : cases) {
    FillRegion(c.x, c.y, 1, 4, 0, kFillAndBorder);
    EXPECT_EQ(Snapshot(), before) << c.x << "," << c.y;
    EXPECT_FALSE(ErrorPending());
    // Even a fill that does nothing moves the cursor to the given x.
    EXPECT_EQ(Page().graphicsX, c.x);
  }
}

TEST_F(RegionFillTest, RelativeStartAddsTheGraphicsCursor) {
  DrawLine(0, 50, 319, 50, 4, kLineKind, 0, kLineMask);
  Page().graphicsX = 100;
  Page().graphicsY = 40;
  FillRegion(10, 20, 1, 4, 0, kFillAndBorder | kFillRelative);  // (110, 60): below the line
  EXPECT_EQ(Page().graphicsX, 110);
  EXPECT_EQ(Page().graphicsY, 60);
  EXPECT_EQ(Pixel(0, 199), 1);
  EXPECT_EQ(Pixel(0, 0), 0);
}

TEST_F(RegionFillTest, ClippingRectangleLimitsTheFill) {
  SetClip(10, 20, 29, 24);
  FillRegion(12, 22, 7, 4, 0, kFillAndBorder);
  // The rectangle 10..29 by 20..24 is inclusive: 20 × 5 pixels.
  EXPECT_EQ(CountColour(7), 20 * 5);
  EXPECT_EQ(Pixel(10, 20), 7);
  EXPECT_EQ(Pixel(29, 24), 7);
  FillRegion(5, 22, 8, 4, 0, kFillAndBorder);  // start outside the rectangle
  EXPECT_EQ(CountColour(8), 0);
}

TEST_F(RegionFillTest, EachCallStartsWithACleanVisitedMap) {
  DrawLine(100, 0, 100, 199, 4, kLineKind, 0, kLineMask);
  // Each colour differs from the one before, ending with 0, so every call must recolour the whole
  // left side from scratch.
  for (std::uint8_t colour : {1, 3, 1, 0}) {
    FillRegion(10, 10, colour, 4, 0, kFillAndBorder);
    EXPECT_EQ(CountColour(4), 200);
    for (int x = 0; x < 100; x += 9) ASSERT_EQ(Pixel(x, 150), colour) << int{colour};
    EXPECT_EQ(Pixel(200, 150), 0);
  }
}

TEST_F(RegionFillTest, ReachesEveryEdgeAndCornerFromEveryCorner) {
  struct Case {
    float x, y;
  } corners[] = {{0, 0}, {319, 0}, {0, 199}, {319, 199}};
  std::uint8_t colour = 1;
  for (const Case& c : corners) {
    // Each corner's fill uses a new colour, so the previous fill is no barrier and every pixel
    // changes.
    FillRegion(c.x, c.y, colour, 4, 0, kFillAndBorder);
    EXPECT_EQ(CountColour(colour), 64'000) << c.x << "," << c.y;
    ++colour;
  }
  // A border column next to the left edge and a border row next to the
  // bottom edge: the fill must not run along the page's rows from one edge
  // to the other.
  ClearScreen(0, 0, 0);
  DrawLine(1, 0, 1, 199, 4, kLineKind, 0, kLineMask);
  DrawLine(0, 198, 319, 198, 4, kLineKind, 0, kLineMask);
  FillRegion(319, 0, 6, 4, 0, kFillAndBorder);
  // Columns 2..319 by rows 0..197 give 318 × 198; column 0 and row 199 lie behind the border lines
  // and stay 0.
  EXPECT_EQ(CountColour(6), 318 * 198);
  EXPECT_EQ(Pixel(0, 0), 0);
  EXPECT_EQ(Pixel(0, 197), 0);
  EXPECT_EQ(Pixel(319, 199), 0);
}

TEST_F(RegionFillTest, AClippedFillLeavesNoTraceForTheNextFill) {
  SetClip(100, 50, 219, 149);
  FillRegion(150, 100, 3, 4, 0, kFillAndBorder);
  // The inclusive rectangle 100..219 by 50..149 holds 120 × 100 pixels.
  EXPECT_EQ(CountColour(3), 120 * 100);
  // The same fill with the whole page as the rectangle passes where the
  // edges of the smaller rectangle were.
  SetClip(0, 0, 319, 199);
  FillRegion(150, 100, 5, 4, 0, kFillAndBorder);
  EXPECT_EQ(CountColour(5), 64'000);
  // A rectangle that reaches the page's edges on two sides.
  SetClip(200, 0, 319, 99);
  FillRegion(319, 99, 7, 4, 0, kFillAndBorder);
  // Columns 200..319 by rows 0..99; the pixels just outside it, (199, 0) and (319, 100), keep
  // colour 5.
  EXPECT_EQ(CountColour(7), 120 * 100);
  EXPECT_EQ(Pixel(199, 0), 5);
  EXPECT_EQ(Pixel(319, 100), 5);
}

TEST_F(RegionFillTest, AgreesWithASearchOnRandomPages) {
  std::mt19937 random(20240611);
  for (int round = 0; round < 25; ++round) {
    ClearScreen(0, 0, 0);
    std::uniform_int_distribution<int> x(0, 319), y(0, 199), colour(0, 15), density(1, 6);
    // The threshold sets how noisy the page is: a pixel gets a random colour with probability
    // threshold / 16.
    const int threshold = density(random);
    for (int py = 0; py < 200; ++py) {
      for (int px = 0; px < 320; ++px) {
        if (colour(random) < threshold) Poke(px, py, static_cast<std::uint8_t>(colour(random)));
      }
    }
    for (int line = 0; line < 12; ++line) {
      DrawLine(static_cast<float>(x(random)), static_cast<float>(y(random)), static_cast<float>(x(random)),
               static_cast<float>(y(random)), 4, kLineKind, 0, kLineMask);
    }
    const int sx = x(random), sy = y(random);
    const auto fill = static_cast<std::uint8_t>(colour(random));
    // Every third round uses the fill colour as the border, which makes the border colour the only
    // barrier.
    const auto border = static_cast<std::uint8_t>(round % 3 == 0 ? fill : 4);
    const auto expected = ExpectedFill(Snapshot(), sx, sy, fill, border);
    FillRegion(static_cast<float>(sx), static_cast<float>(sy), fill, border, 0, kFillAndBorder);
    ASSERT_EQ(Snapshot(), expected) << "round " << round;
  }
}

TEST_F(RegionFillTest, RefusedCasesAndThePendingError) {
  const auto before = Snapshot();
  // A tiling request is refused with error 5 and draws nothing.
  FillRegion(5, 5, 1, 4, 0, kFillAndBorder | kFillTilingGiven);
  EXPECT_EQ(PendingErrorNumber(), 5u);
  EXPECT_EQ(Snapshot(), before);
  FillRegion(5, 5, 1, 4, 0, kFillAndBorder);  // the error is still pending
  EXPECT_EQ(Snapshot(), before);
  // The pending error also keeps the cursor at the fixture's x of 160.
  EXPECT_EQ(Page().graphicsX, 160);
}

TEST(RegionFillOnTextPage, RaisesIllegalFunctionCall) {
  HeadlessMachine machine;
  // On the start-up text screen there is no drawing page to fill.
  FillRegion(1, 1, 1, 4, 0, kFillAndBorder);
  EXPECT_EQ(PendingErrorNumber(), 5u);
}

}  // namespace
}  // namespace terrivox
