/*
 * Tests for ReadPixel and SetPixel on the graphics page, and for their refusal on the text screen.
 * Both round coordinates to the nearest integer with ties to even. ReadPixel returns -1 off the
 * page and, in its cursor form, the graphics cursor. SetPixel masks the stored colour to four bits
 * and moves the cursor to the unrounded point even when nothing is drawn.
 */
#include "screen/pixels.h"

#include "screen/draw_line.h"
#include "screen_fixture.h"

namespace terrivox {
namespace {

using PixelsTest = testing::GameScreen;

TEST_F(PixelsTest, CoordinatesRoundToNearestWithTiesToEven) {
  // Mark each column with its own colour along row 0 and row 2.
  for (int x = 0; x < 8; ++x) {
    // Row 0 holds x + 1 and row 2 holds x + 8, so each expected colour names the column and row it
    // was read from.
    Poke(x, 0, static_cast<std::uint8_t>(x + 1));
    Poke(x, 2, static_cast<std::uint8_t>(x + 8));
  }
  struct Case {
    float x, y;
    float colour;
  } cases[] = {
      {2.5f, 0, 3},   // 2.5 -> 2
      {3.5f, 0, 5},   // 3.5 -> 4
      {-0.5f, 0, 1},  // -0.5 -> 0
      {0.49f, 0, 1},  // -> 0
      {0.51f, 0, 2},  // -> 1
      {1.5f, 0, 3},   // -> 2
      {6.5f, 0, 7},   // -> 6
      {7.5f, 0, 9},   // -> 8
      {0, 2.5f, 8},   // row 2.5 -> 2
      {0, 1.5f, 8},   // row 1.5 -> 2
      {5, 1.49f, 0},  // row 1
  };
  // This is set before the reads, so 7.5 → 8 finds colour 9 rather than 0.
  Poke(8, 0, 9);  // column 8 of row 0
  for (const Case& c : cases) EXPECT_EQ(ReadPixel(c.x, c.y, kReadPixelColor), c.colour) << c.x << "," << c.y;
}

TEST_F(PixelsTest, ReadPixelOutsideThePageIsMinusOne) {
  Poke(319, 199, 9);
  Poke(0, 0, 3);
  struct Case {
    float x, y, result;
  } cases[] = {
      {319, 199, 9}, {0, 0, 3},     {320, 0, -1},    {-1, 5, -1},    {0, 200, -1},
      {0, -1, -1},   {-0.5f, 0, 3}, {319.5f, 0, -1}, {1e30f, 0, -1}, {0, -1e30f, -1},
  };
  // -0.5 rounds to 0 and stays on the page, while 319.5 rounds to 320 and falls off it.
  for (const Case& c : cases) EXPECT_EQ(ReadPixel(c.x, c.y, kReadPixelColor), c.result) << c.x << "," << c.y;
  EXPECT_FALSE(ErrorPending());
}

TEST_F(PixelsTest, ReadPixelAnswersWhileAnErrorIsPendingAndChangesNothing) {
  Poke(10, 10, 7);
  RaiseError(kIllegalFunctionCall);
  Page().graphicsX = 1;
  Page().graphicsY = 2;
  EXPECT_EQ(ReadPixel(10, 10, kReadPixelColor), 7);
  EXPECT_EQ(Page().graphicsX, 1);
  EXPECT_EQ(Page().graphicsY, 2);
  EXPECT_EQ(PendingErrorNumber(), 5u);
}

TEST_F(PixelsTest, ReadPixelFormZeroGivesTheGraphicsCursor) {
  SetPixel(12.25f, 34.5f, 1, kPixelColorGiven);
  // Forms 0 and 2 return x, and forms 1 and 3 return y, unrounded; form 4 gives 0 and raises error
  // 5.
  EXPECT_EQ(ReadPixel(0, 0, kReadCursorCoordinate), 12.25f);
  EXPECT_EQ(ReadPixel(1, 0, kReadCursorCoordinate), 34.5f);
  EXPECT_EQ(ReadPixel(2, 0, kReadCursorCoordinate), 12.25f);
  EXPECT_EQ(ReadPixel(3, 0, kReadCursorCoordinate), 34.5f);
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(ReadPixel(4, 0, kReadCursorCoordinate), 0);
  EXPECT_EQ(PendingErrorNumber(), 5u);
}

TEST_F(PixelsTest, SetPixelStoresTheMaskedColourAndMovesTheCursor) {
  SetPixel(3, 4, 20, kPixelColorGiven);
  EXPECT_EQ(Pixel(3, 4), 4);  // 20 AND 15
  // drawColor keeps the unmasked 20; only the pixel gets 20 AND 15.
  EXPECT_EQ(Page().drawColor, 20u);
  EXPECT_EQ(Page().graphicsX, 3);
  EXPECT_EQ(Page().graphicsY, 4);
  SetPixel(2, -1, 0, kPixelRelative);  // foreground 15 at (5, 3)
  EXPECT_EQ(Pixel(5, 3), 15);
  EXPECT_EQ(Page().drawColor, 15u);
  SetPixel(2.5f, 0.5f, 9, kPixelColorGiven);  // (2, 0)
  EXPECT_EQ(Pixel(2, 0), 9);
}

TEST_F(PixelsTest, SetPixelOffThePageChangesNothingButMovesTheCursor) {
  const auto before = Snapshot();
  // 319.5 rounds to 320, off the page, yet the cursor takes 319.5 as given.
  for (float x : {400.0f, -1.0f, 320.0f, 319.5f}) {
    SetPixel(x, 10, 4, kPixelColorGiven);
    EXPECT_EQ(Page().graphicsX, x);
    EXPECT_EQ(Page().graphicsY, 10);
  }
  SetPixel(10, 200, 4, kPixelColorGiven);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_FALSE(ErrorPending());
}

TEST(PixelsOnTextPage, AllThreeRaiseIllegalFunctionCall) {
  HeadlessMachine machine;  // the start-up text screen
  SetPixel(1, 1, 4, kPixelColorGiven);
  EXPECT_EQ(PendingErrorNumber(), 5u);
  ClearPendingError();
  // ReadPixel returns 0 here, not -1, as well as raising error 5.
  EXPECT_EQ(ReadPixel(1, 1, kReadPixelColor), 0);
  EXPECT_EQ(PendingErrorNumber(), 5u);
  ClearPendingError();
  DrawLine(0, 0, 5, 5, 4, kLineKind, 0, kLineFirstPointGiven | kLineColorGiven);
  EXPECT_EQ(PendingErrorNumber(), 5u);
}

}  // namespace
}  // namespace terrivox
