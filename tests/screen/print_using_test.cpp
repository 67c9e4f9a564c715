#include "screen/print_using.h"

#include <gtest/gtest.h>

#include "frame/run_state.h"
#include "frame/runtime_errors.h"
#include "headless/headless_machine.h"
#include "screen/screen_image.h"
#include "screen/screen_mode.h"
#include "screen/text_output.h"

namespace terrivox {
namespace {

class PrintUsingTest : public testing::Test {
 protected:
  void SetUp() override {
    SetScreenMode(7, 0, 0, kModeGiven);
    SetFont(8, 0, 1);
  }

  // True when the 8 × 8 cell at the 1-based row and column holds ink.
  static bool CellInked(int row, int column) {
    const ScreenImage& page = DrawingPage();
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        if (LoadByte(page.pixels[((row - 1) * 8 + y) * 320 + (column - 1) * 8 + x]) != 0) return true;
      }
    }
    return false;
  }

  HeadlessMachine machine;
};

TEST_F(PrintUsingTest, PrintsTheFormattedTextAndBreaksTheLine) {
  PrintUsing("###.#", 45.25f);
  EXPECT_FALSE(ErrorPending());
  EXPECT_FALSE(CellInked(1, 1));  // " 45.3": a leading space
  EXPECT_TRUE(CellInked(1, 2));
  EXPECT_TRUE(CellInked(1, 5));
  EXPECT_FALSE(CellInked(1, 6));
  EXPECT_EQ(DrawingPage().cursorRow, 2);
  EXPECT_EQ(DrawingPage().cursorColumn, 1);
}

TEST_F(PrintUsingTest, AnErrorPrintsThePartialTextWithoutABreakAndStaysPending) {
  // A picture without a field: the literal text is produced, then error 5.
  PrintUsing("FUEL", 3.0f);
  EXPECT_EQ(PendingErrorNumber(), 5u);
  EXPECT_TRUE(EventIsPending());
  EXPECT_TRUE(CellInked(1, 1));
  EXPECT_TRUE(CellInked(1, 4));
  EXPECT_EQ(DrawingPage().cursorRow, 1);
  EXPECT_EQ(DrawingPage().cursorColumn, 5);
}

}  // namespace
}  // namespace terrivox
