/*
 * Tests ComputeViewport, which places a 320 by 200 frame in a window by presentation mode and
 * smoothing wish, and MapFrameRect, which maps frame rectangles to window pixels through that
 * viewport. The viewport corners x0..x1 and y0..y1 are inclusive, so a window 1920 pixels wide
 * ends at column 1919.
 */
#include "display/viewport.h"

#include <gtest/gtest.h>

#include "display/presentation.h"

namespace terrivox {
namespace {

TEST(Viewport, SquarePixelsLetterboxOnCommonScreens) {
  struct Case {
    std::int32_t windowWidth, windowHeight;
    Viewport expected;
  } cases[] = {
      // Wider than 16:10: bars left and right.
      {1920, 1080, {96, 0, 1823, 1079, 5.4f, 5.4f, false, Bars::LeftRight}},
      // Narrower: 1280 / 1.60000002f truncates to 799 rows, not 800.
      {1280, 1024, {0, 113, 1279, 911, 4.0f, 799.0f / 200.0f, false, Bars::TopBottom}},
      {1024, 768, {0, 65, 1023, 703, 3.2f, 639.0f / 200.0f, false, Bars::TopBottom}},
      {640, 480, {0, 41, 639, 439, 2.0f, 399.0f / 200.0f, false, Bars::TopBottom}},
  };
  // At 1920x1080 the height limits the scale: 1080 / 200 = 5.4 gives 1728 columns, leaving (1920 -
  // 1728) / 2 = 96 columns of bar on each side, so x spans 96..1823.
  for (const Case& c : cases) {
    const Viewport v = ComputeViewport(320, 200, c.windowWidth, c.windowHeight, kFullScreenSquarePixels, false);
    SCOPED_TRACE(testing::Message() << c.windowWidth << "x" << c.windowHeight);
    EXPECT_EQ(v.x0, c.expected.x0);
    EXPECT_EQ(v.y0, c.expected.y0);
    EXPECT_EQ(v.x1, c.expected.x1);
    EXPECT_EQ(v.y1, c.expected.y1);
    EXPECT_FLOAT_EQ(v.scaleX, c.expected.scaleX);
    EXPECT_FLOAT_EQ(v.scaleY, c.expected.scaleY);
    EXPECT_EQ(v.bars, c.expected.bars);
  }
}

// 799 rows leave 1024 - 799 = 225 rows of bar; the top gets 113 and the bottom 112, so the odd row
// goes to the top.
TEST(Viewport, BarsOfThe1280By1024ScreenAre113And112RowsHigh) {
  const Viewport v = ComputeViewport(320, 200, 1280, 1024, kFullScreenSquarePixels, false);
  EXPECT_EQ(v.y0, 113);
  EXPECT_EQ(1024 - 1 - v.y1, 112);
}

TEST(Viewport, StretchedCoversTheWholeScreenWithoutBars) {
  const Viewport v = ComputeViewport(320, 200, 1920, 1080, kFullScreenStretched, true);
  EXPECT_EQ(v.x0, 0);
  EXPECT_EQ(v.y0, 0);
  EXPECT_EQ(v.x1, 1919);
  EXPECT_EQ(v.y1, 1079);
  EXPECT_EQ(v.bars, Bars::None);
  EXPECT_TRUE(v.smooth);
}

// Windowed mode keeps scale 1 from the corner and ignores the smoothing wish.
TEST(Viewport, WindowedDrawsAtFrameSizeInTheCorner) {
  const Viewport v = ComputeViewport(320, 200, 640, 400, kWindowed, true);
  EXPECT_EQ(v.x1, 319);
  EXPECT_EQ(v.y1, 199);
  EXPECT_FLOAT_EQ(v.scaleX, 1.0f);
  EXPECT_FALSE(v.smooth);
}

TEST(Viewport, ExactFitIsUnscaledAndUnsmoothedEvenWhenSmoothingIsSelected) {
  const Viewport v = ComputeViewport(320, 200, 320, 200, kFullScreenSquarePixels, true);
  EXPECT_EQ(v.x1, 319);
  EXPECT_EQ(v.y1, 199);
  EXPECT_FALSE(v.smooth);
  EXPECT_EQ(v.bars, Bars::None);
}

TEST(Viewport, SameAspectScalesWithoutBars) {
  const Viewport v = ComputeViewport(320, 200, 1280, 800, kFullScreenSquarePixels, false);
  EXPECT_EQ(v.x1, 1279);
  EXPECT_EQ(v.y1, 799);
  EXPECT_EQ(v.bars, Bars::None);
}

TEST(MapFrameRect, WholeFrameCoversTheViewport) {
  const Viewport v = ComputeViewport(320, 200, 1920, 1080, kFullScreenSquarePixels, false);
  // The whole frame maps to the inclusive viewport given as left, top and size: 1823 - 96 + 1 =
  // 1728 wide and 1080 high.
  const WindowRect r = MapFrameRect(v, 0, 0, 319, 199);
  EXPECT_EQ(r.left, 96);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.width, 1728);
  EXPECT_EQ(r.height, 1080);
}

}  // namespace
}  // namespace terrivox
