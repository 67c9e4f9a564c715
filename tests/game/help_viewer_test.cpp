// The close-up viewer: its frame, the view of the 7 × 7 pixels under the
// cursor as 3 × 3 cells, the "H" toggle, and the flush after every refresh.

#include <gtest/gtest.h>

#include <string>

#include "game/game_drawing.h"
#include "game/game_driver.h"
#include "game/game_state.h"

namespace terrivox::game_test {
namespace {

using game::Game;
using game::kGreen;
using game::kRed;

// The viewer area (32, 1) to (60, 29) as PatternAt shows it in colour 6
// when every cell is black: the outline of the whole block and of the 5 × 5
// square from (44, 13) to (48, 17).
std::string FrameWithBlackCells() {
  std::string pattern;
  for (int y = 0; y < 29; ++y) {
    if (y > 0) pattern.push_back('/');
    for (int x = 0; x < 29; ++x) {
      const bool outer = x == 0 || x == 28 || y == 0 || y == 28;
      const bool square = x >= 12 && x <= 16 && y >= 12 && y <= 16 && (x == 12 || x == 16 || y == 12 || y == 16);
      pattern.push_back(outer || square ? '#' : '.');
    }
  }
  return pattern;
}

// Every cell shows the pixel under it, with the cursor lifted off the field.
void ExpectViewOf(int side) {
  WithCursorLifted(side, [side] {
    const game::SideState& mover = Game().sides[side];
    for (int j = 0; j <= 6; ++j) {
      for (int i = 0; i <= 6; ++i) {
        EXPECT_EQ(ViewCell(i, j), Pixel(static_cast<int>(mover.cursorX) + i, static_cast<int>(mover.cursorY) + j))
            << "cell (" << i << ", " << j << ")";
      }
    }
  });
}

TEST(GameHelpViewer, FrameAndViewAtTheFirstKeyWait) {
  for (int side : {kGreen, kRed}) {
    GameDriver driver;
    ASSERT_EQ(driver.StartBattle(side), Halt::AwaitingKey);
    EXPECT_EQ(Game().helpViewerOn, 1);
    EXPECT_EQ(PatternAt(32, 1, 29, 29, 6), FrameWithBlackCells());
    ExpectViewOf(side);
  }
}

// With the cursor over green ground its pixels show red on the page, yet
// every cell is green: the cursor is lifted while the view is sampled.
// Other pixels land in their cells, the centre inside the small square.
TEST(GameHelpViewer, ShowsTheFieldUnderTheCursorNeverTheCursor) {
  GameDriver driver;
  ASSERT_EQ(driver.StartBattle(kRed), Halt::AwaitingKey);
  PlaceCursor(kRed, 200, 100);
  WithCursorLifted(kRed, [] {
    game::DrawBox(199, 99, 208, 108, 2);
    game::FillFrom(203, 103, 2);
  });
  ASSERT_EQ(driver.Type("x"), Halt::AwaitingKey);
  EXPECT_EQ(Pixel(200, 100), 4) << "the cursor shows red over green";
  for (int j = 0; j <= 6; ++j) {
    for (int i = 0; i <= 6; ++i) EXPECT_EQ(ViewCell(i, j), 2) << "cell (" << i << ", " << j << ")";
  }
  WithCursorLifted(kRed, [] {
    game::PlotPixel(203, 103, 0);
    game::PlotPixel(201, 105, 4);
  });
  ASSERT_EQ(driver.Type("x"), Halt::AwaitingKey);
  EXPECT_EQ(ViewCell(3, 3), 0);
  EXPECT_EQ(ViewCell(1, 5), 4);
  EXPECT_EQ(PatternAt(44, 13, 5, 5, 6), "#####/#...#/#...#/#...#/#####");
  ExpectViewOf(kRed);
}

// "H" blacks out the whole viewer area and it stays black while off; "H"
// again shows the frame and the view at once.
TEST(GameHelpViewer, ToggleBlacksOutAndRestores) {
  GameDriver driver;
  ASSERT_EQ(driver.StartBattle(kGreen), Halt::AwaitingKey);
  WithCursorLifted(kGreen, [] { game::PlotPixel(44, 116, 4); });
  ASSERT_EQ(driver.Type("h"), Halt::AwaitingKey);
  EXPECT_EQ(Game().helpViewerOn, 0);
  EXPECT_EQ(CountColour(32, 1, 60, 29, 0), 29 * 29);
  ASSERT_EQ(driver.Type("4"), Halt::AwaitingKey);
  EXPECT_EQ(CountColour(32, 1, 60, 29, 0), 29 * 29);
  ASSERT_EQ(driver.Type("H"), Halt::AwaitingKey);
  EXPECT_EQ(Game().helpViewerOn, 1);
  EXPECT_EQ(CountColour(32, 1, 60, 1, 6), 29);
  EXPECT_EQ(CountColour(32, 1, 32, 29, 6), 29);
  EXPECT_EQ(CountColour(44, 13, 48, 17, 6), 16);
  EXPECT_EQ(ViewCell(6, 4), 4);  // (44, 116) from the cursor at (38, 112)
  ExpectViewOf(kGreen);
}

// With the pen down a straight step shows the new pixel in the centre cell
// and the previous centre in the cell next to it.
TEST(GameHelpViewer, PenDownStepsShowInTheCentreCell) {
  GameDriver driver;
  ASSERT_EQ(driver.StartBattle(kGreen), Halt::AwaitingKey);
  ASSERT_EQ(driver.Type(" 6"), Halt::AwaitingKey);
  EXPECT_EQ(ViewCell(3, 3), 2);
  EXPECT_EQ(ViewCell(2, 3), 0) << "the start was not drawn";
  ASSERT_EQ(driver.Type("6"), Halt::AwaitingKey);
  EXPECT_EQ(ViewCell(3, 3), 2);
  EXPECT_EQ(ViewCell(2, 3), 2);
  EXPECT_EQ(ViewCell(1, 3), 0);
  ExpectViewOf(kGreen);
}

// Each refresh discards the keys typed meanwhile: with the viewer on only
// the first of three keys typed ahead is carried out, with it off all three.
TEST(GameHelpViewer, RefreshDiscardsKeysTypedAhead) {
  for (bool viewerOn : {true, false}) {
    SCOPED_TRACE(viewerOn ? "viewer on" : "viewer off");
    GameDriver driver;
    ASSERT_EQ(driver.StartBattle(kGreen), Halt::AwaitingKey);
    if (!viewerOn) {
      ASSERT_EQ(driver.Type("H"), Halt::AwaitingKey);
    }
    ASSERT_EQ(driver.TypeAhead("666"), Halt::AwaitingKey);
    EXPECT_EQ(Game().sides[kGreen].cursorX, viewerOn ? 40 : 42);
  }
}

}  // namespace
}  // namespace terrivox::game_test
