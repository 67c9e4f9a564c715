// The close-up viewer: its frame, the view of the 7 × 7 pixels under the
// cursor as 3 × 3 cells, the "H" toggle, and the flush after every refresh.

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

// "H" and "h" toggle the viewer with the pen up and with the pen down
// alike: with the pen down the key is not a step, draws nothing and costs
// nothing, and the pen stays down.
TEST(GameHelpViewer, ToggleWithThePenUpOrDown) {
  struct Case {
    bool penDown;
    char key;
  };
  const Case cases[] = {{false, 'H'}, {false, 'h'}, {true, 'H'}, {true, 'h'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.penDown ? "pen down " : "pen up ") << c.key);
    GameDriver driver;
    ASSERT_EQ(driver.StartBattle(kGreen), Halt::AwaitingKey);
    if (c.penDown) {
      ASSERT_EQ(driver.Type(" "), Halt::AwaitingKey);
    }
    driver.TakeTones();
    ASSERT_EQ(driver.Type(std::string(1, c.key)), Halt::AwaitingKey);
    EXPECT_EQ(Game().helpViewerOn, 0);
    EXPECT_EQ(CountColour(32, 1, 60, 29, 0), 29 * 29);
    EXPECT_EQ(Game().sides[kGreen].penOn, c.penDown ? 1 : 0);
    EXPECT_EQ(Game().sides[kGreen].cursorX, 39);
    EXPECT_EQ(Game().sides[kGreen].fuel, 40);
    EXPECT_EQ(CountColour(1, 31, 318, 198, 2), 0) << "nothing drawn";
    EXPECT_TRUE(driver.TakeTones().empty());
    ASSERT_EQ(driver.Type(std::string(1, c.key)), Halt::AwaitingKey);
    EXPECT_EQ(Game().helpViewerOn, 1);
    EXPECT_EQ(PatternAt(32, 1, 29, 29, 6), FrameWithBlackCells());
    ExpectViewOf(kGreen);
  }
}

// The viewer belongs to neither side: through the end of a turn and the
// start of the next it keeps the last picture of the side that ended, until
// the other side's first key wait shows the view around that side's
// cursor. Switched off, it stays off for the other side.
TEST(GameHelpViewer, KeepsItsPictureAcrossTheChangeOfTurn) {
  for (bool viewerOn : {true, false}) {
    SCOPED_TRACE(viewerOn ? "viewer on" : "viewer off");
    GameDriver driver;
    ASSERT_EQ(driver.StartBattle(kGreen), Halt::AwaitingKey);
    // Green's view: a green step and a red dot; Red's start is all black.
    WithCursorLifted(kGreen, [] { game::PlotPixel(40, 113, 4); });
    ASSERT_EQ(driver.Type(viewerOn ? " 6 " : " 6 H"), Halt::AwaitingKey);
    const std::string greensPicture = PatternAt(32, 1, 29, 29, 0);
    std::vector<std::string> pictures;
    driver.probe().onTone = [&pictures](const RecordedTone&) { pictures.push_back(PatternAt(32, 1, 29, 29, 0)); };
    ASSERT_EQ(driver.Type("^"), Halt::AwaitingKey);
    driver.probe().onTone = nullptr;
    ASSERT_EQ(Game().turnNumber, 3);
    // EndTurn's tone and pause, then Red's turn tone.
    ASSERT_EQ(pictures.size(), 3u);
    for (const std::string& picture : pictures) EXPECT_EQ(picture, greensPicture);
    EXPECT_EQ(Game().helpViewerOn, viewerOn ? 1 : 0);
    if (viewerOn) {
      EXPECT_NE(PatternAt(32, 1, 29, 29, 0), greensPicture);
      EXPECT_EQ(PatternAt(32, 1, 29, 29, 6), FrameWithBlackCells());
      ExpectViewOf(kRed);
    } else {
      EXPECT_EQ(CountColour(32, 1, 60, 29, 0), 29 * 29);
    }
  }
}

}  // namespace
}  // namespace terrivox::game_test
