/*
 * Each test builds its own HeadlessMachine, which starts on the text screen. It then drives
 * SetScreenMode, ClearScreen or the key legend directly, and checks the page record from
 * DrawingPage or raw bytes read with LoadByte and LowMemoryByte. A flags word says which arguments
 * were given. A refused argument must leave error 5 pending and the page unchanged. A call made
 * while an error is already pending must do nothing. One test runs the program on its own thread
 * to check the wait on the frame builder when a shutdown arrives.
 */
#include "screen/screen_mode.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "frame/low_memory.h"
#include "frame/run_state.h"
#include "frame/runtime_errors.h"
#include "headless/headless_machine.h"
#include "screen/screen_image.h"
#include "screen/text_output.h"
#include "support/eventually.h"

namespace terrivox {
namespace {

// On a freshly cleared mode 7 page every byte is colour 0, so any drawing shows up as a nonzero
// count.
int CountNonZero(const ScreenImage& page) {
  int count = 0;
  for (int index = 0; index < page.width * page.height; ++index) count += LoadByte(page.pixels[index]) != 0;
  return count;
}

TEST(SetScreenMode, StartUpSelectsTheTextScreenInLowMemory) {
  HeadlessMachine machine;
  const ScreenImage& page = DrawingPage();
  EXPECT_EQ(page.mode, 0);
  EXPECT_EQ(page.isText, 1);
  EXPECT_EQ(page.width, 80);
  EXPECT_EQ(page.height, 25);
  EXPECT_EQ(page.foreground, 7u);
  EXPECT_EQ(page.font, 16);
  EXPECT_EQ(reinterpret_cast<const void*>(page.pixels), reinterpret_cast<const void*>(&LowMemory[753664]));
  // Eight pages of blank cells, 4,096 bytes apart.
  for (std::size_t pageNumber = 0; pageNumber < 8; ++pageNumber) {
    // Each cell is two bytes, character then attribute, so the last of the 2,000 cells starts 2 ×
    // 1,999 = 3,998 bytes into its page.
    const std::size_t cell = 753664 + pageNumber * 4096 + 2 * (80 * 25 - 1);
    EXPECT_EQ(LowMemoryByte(cell), ' ') << pageNumber;
    EXPECT_EQ(LowMemoryByte(cell + 1), 7) << pageNumber;
  }
}

TEST(SetScreenMode, Mode7GivesOneFreshPageInEveryRole) {
  HeadlessMachine machine;
  SetScreenMode(7, 0, 0, kModeGiven);
  const ScreenImage& page = DrawingPage();
  EXPECT_EQ(&page, &SourcePage());
  EXPECT_EQ(&page, VisiblePage());
  // Mode 7 is 320 by 200 at one byte per pixel with 4 significant bits, so colours run from 0 to
  // 15 under colorMask.
  EXPECT_EQ(page.width, 320);
  EXPECT_EQ(page.height, 200);
  EXPECT_EQ(page.bytesPerPixel, 1);
  EXPECT_EQ(page.bitsPerPixel, 4);
  EXPECT_EQ(page.colorMask, 15u);
  EXPECT_EQ(page.foreground, 15u);
  EXPECT_EQ(page.background, 0u);
  EXPECT_EQ(page.drawColor, 15u);
  EXPECT_EQ(page.font, 8);
  // Font 8 on 200 pixel rows gives 25 text rows; the view ends at 24, leaving row 25 out of
  // scrolling.
  EXPECT_EQ(page.viewTop, 1);
  EXPECT_EQ(page.viewBottom, 24);
  EXPECT_EQ(page.cursorRow, 1);
  EXPECT_EQ(page.cursorColumn, 1);
  EXPECT_EQ(page.flags, kOwnsPalette | kIsScreenPage | kOwnsPixels);
  EXPECT_EQ(page.printMode, 3);
  EXPECT_EQ(page.clipRight, 319);
  EXPECT_EQ(page.clipBottom, 199);
  // The graphics cursor starts at the page centre, 320 / 2 and 200 / 2.
  EXPECT_EQ(page.graphicsX, 160.0f);
  EXPECT_EQ(page.graphicsY, 100.0f);
  EXPECT_EQ(CountNonZero(page), 0);
  EXPECT_EQ(page.palette[6], 0xFFAA5500u);  // brown, not dark yellow
  EXPECT_EQ(page.palette[15], 0xFFFFFFFFu);
  // Entries past the 16 colours of a 4-bit mode stay 0.
  EXPECT_EQ(page.palette[16], 0u);
}

TEST(SetScreenMode, SameModeAgainKeepsPixelsAndCursor) {
  HeadlessMachine machine;
  SetScreenMode(7, 0, 0, kModeGiven);
  ScreenImage& page = DrawingPage();
  // A marked pixel and a moved cursor let the repeated call show that it keeps both.
  StoreByte(page.pixels[500], 9);
  page.cursorRow = 12;
  SetScreenMode(7, 0, 0, kModeGiven);
  EXPECT_EQ(&DrawingPage(), &page);
  EXPECT_EQ(LoadByte(DrawingPage().pixels[500]), 9);
  EXPECT_EQ(DrawingPage().cursorRow, 12);
}

TEST(SetScreenMode, RefusedModesAndPagesRaiseError5AndChangeNothing) {
  for (std::int32_t mode : {3, 4, 5, 6, 14, -1}) {
    // A new machine for each mode starts with no pending error, so every refusal is checked on its
    // own.
    HeadlessMachine machine;
    SetScreenMode(7, 0, 0, kModeGiven);
    StoreByte(DrawingPage().pixels[0], 3);
    SetScreenMode(mode, 0, 0, kModeGiven);
    EXPECT_EQ(PendingErrorNumber(), 5u) << mode;
    EXPECT_EQ(DrawingPage().mode, 7) << mode;
    EXPECT_EQ(LoadByte(DrawingPage().pixels[0]), 3) << mode;
  }
  HeadlessMachine machine;
  // Page -1 is refused even on the text mode.
  SetScreenMode(0, -1, 0, kActivePageGiven);
  EXPECT_EQ(PendingErrorNumber(), 5u);
}

TEST(SetScreenMode, PendingErrorMeansNoEffect) {
  HeadlessMachine machine;
  // Error 6 raised first must survive: SetScreenMode neither runs nor replaces it, so the page
  // stays on start-up mode 0.
  RaiseError(6);
  SetScreenMode(7, 0, 0, kModeGiven);
  EXPECT_EQ(DrawingPage().mode, 0);
  EXPECT_EQ(PendingErrorNumber(), 6u);
}

TEST(SetScreenMode, ActivePageAloneAlsoBecomesVisible) {
  HeadlessMachine machine;
  SetScreenMode(7, 0, 0, kModeGiven);
  // Page 2 is created on demand and is both drawn and shown; it borrows page 0's palette instead
  // of owning one.
  SetScreenMode(0, 2, 0, kActivePageGiven);
  EXPECT_EQ(&DrawingPage(), VisiblePage());
  EXPECT_NE(EnsurePage(0), EnsurePage(2));
  EXPECT_EQ(DrawingPage().palette, ImageRecord(FirstPageRecord()).palette);  // shares page 0's palette
  EXPECT_EQ(DrawingPage().flags & kOwnsPalette, 0u);
  // A new mode discards the extra pages.
  SetScreenMode(0, 0, 0, kModeGiven);
  SetScreenMode(7, 0, 0, kModeGiven);
  // After the two mode changes the drawing page is again the one being shown.
  EXPECT_EQ(&DrawingPage(), VisiblePage());
}

TEST(SetScreenMode, TheScreenOffersPagesZeroToSeven) {
  for (std::int32_t mode : {0, 7}) {
    HeadlessMachine machine;
    SetScreenMode(mode, 0, 0, kModeGiven);
    // 2147483647 checks that the largest int32 page number is refused without growing the page
    // table.
    for (std::int32_t page : {8, 9, 2147483647}) {
      SetScreenMode(mode, page, 0, kActivePageGiven);
      EXPECT_EQ(PendingErrorNumber(), 5u) << mode << " " << page;
      // The error is cleared after each call, because a pending error would turn the next call
      // into a no-op.
      ClearPendingError();
      SetScreenMode(mode, 0, page, kActivePageGiven | kVisiblePageGiven);
      EXPECT_EQ(PendingErrorNumber(), 5u) << mode << " " << page;
      ClearPendingError();
      SetFont(8, page, kFontGiven | kFontPageGiven);
      EXPECT_EQ(PendingErrorNumber(), 5u) << mode << " " << page;
      ClearPendingError();
    }
    EXPECT_LE(PageCount(), static_cast<std::size_t>(kScreenPages)) << mode;  // no table grown for them
    EXPECT_EQ(&DrawingPage(), VisiblePage());
    // Page 7 is the highest page accepted.
    SetScreenMode(mode, 7, 7, kActivePageGiven | kVisiblePageGiven);
    EXPECT_FALSE(ErrorPending()) << mode;
    EXPECT_NE(DrawingPage().pixels, nullptr) << mode;  // every page has its storage
  }
}

TEST(SetScreenMode, ANewPageTakesPageZerosFontWithItsRowsAndTextArea) {
  HeadlessMachine machine;
  SetScreenMode(7, 0, 0, kModeGiven);
  SetFont(14, 0, kFontGiven);  // 8 x 14 cells: 14 rows
  // Page 3 is created after the font change, so it copies font 14: 200 / 14 gives 14 rows, and the
  // view ends at 13.
  SetScreenMode(0, 3, 0, kActivePageGiven);
  const ScreenImage& page = DrawingPage();
  EXPECT_EQ(page.font, 14);
  EXPECT_EQ(page.viewTop, 1);
  EXPECT_EQ(page.viewBottom, 13);
  EXPECT_EQ(page.cursorRow, 1);
  EXPECT_EQ(page.cursorColumn, 1);
  // Row 15 lies beyond the 14 rows, so locating there is refused.
  LocateCursor(15, 1, 0, 0, 0, kCursorRowGiven | kCursorColumnGiven);
  EXPECT_EQ(PendingErrorNumber(), 5u);
}

// The program thread waits for the frame builder to take note of a mode
// change; a shutdown that begins meanwhile stops the builder for good, so
// the wait parks the thread instead.
TEST(SetScreenMode, AShutdownDuringTheModeChangeParksTheProgram) {
  HeadlessMachine machine;
  PresentationRunning.store(1);  // no builder runs to answer
  machine.Start([] { SetScreenMode(7, 0, 0, kModeGiven); });
  ASSERT_TRUE(
      Eventually("the mode change request", [] { return ModeChangeRequest.load() == kModeChangeRequested; }));
  // Setting StopProgram and waking the thread with RequestEvent starts the shutdown while the
  // request is still open.
  StopProgram.store(1);
  RequestEvent();
  const Halt halt = machine.RunUntilHalt();
  EXPECT_EQ(halt, Halt::Parked);
  EXPECT_NE(ShutdownAcks.load() & kProgramThreadParked, 0u);
  if (halt != Halt::Parked) ModeChangeRequest.store(kModeChangeAcknowledged);  // lets a stuck thread go
}

TEST(ClearScreen, FillsTheWholePageAndHomesBothCursors) {
  HeadlessMachine machine;
  SetScreenMode(7, 0, 0, kModeGiven);
  ScreenImage& page = DrawingPage();
  // Every seventh byte and the last pixel get colour 12, so any byte left uncleared would show in
  // the count.
  for (int index = 0; index < 64000; index += 7) StoreByte(page.pixels[index], 12);
  StoreByte(page.pixels[63999], 12);  // row 25, the legend row, is cleared too
  page.cursorRow = 25;
  page.cursorColumn = 40;
  page.graphicsX = 3.0f;
  page.graphicsY = 4.0f;
  // With no flags given, the kind and colour arguments are not used, and the page clears to colour
  // 0.
  ClearScreen(0, 0, 0);
  EXPECT_EQ(CountNonZero(page), 0);
  EXPECT_EQ(page.cursorRow, 1);
  EXPECT_EQ(page.cursorColumn, 1);
  // The graphics cursor also goes back to the page centre.
  EXPECT_EQ(page.graphicsX, 160.0f);
  EXPECT_EQ(page.graphicsY, 100.0f);
}

TEST(ClearScreen, TextPageGetsBlankCellsOfTheStartUpColours) {
  HeadlessMachine machine;
  ScreenImage& page = DrawingPage();
  StoreByte(page.pixels[0], 'A');
  StoreByte(page.pixels[1], 0x1F);
  // 2 * 80 * 24 skips 24 rows of 80 two-byte cells, landing on the first cell of row 25.
  StoreByte(page.pixels[2 * 80 * 24], 'Z');  // last row
  ClearScreen(0, 0, 0);
  EXPECT_EQ(LoadByte(page.pixels[0]), ' ');
  // The attribute goes back to 0x07, matching the start-up foreground 7, not the 0x1F written
  // before.
  EXPECT_EQ(LoadByte(page.pixels[1]), 0x07);
  EXPECT_EQ(LoadByte(page.pixels[2 * 80 * 24]), ' ');
}

TEST(ClearScreen, GivenArgumentsAreChecked) {
  HeadlessMachine machine;
  SetScreenMode(7, 0, 0, kModeGiven);
  ClearScreen(3, 0, kClearKindGiven);
  EXPECT_EQ(PendingErrorNumber(), 5u);
  ClearPendingError();
  // Colour 16 lies outside 0 to 15.
  ClearScreen(0, 16, kClearColorGiven);
  EXPECT_EQ(PendingErrorNumber(), 5u);
  ClearPendingError();
  ClearScreen(0, 4, kClearColorGiven);
  EXPECT_FALSE(ErrorPending());
  // Pixel 1234 is any pixel of the page; the whole page should now be colour 4.
  EXPECT_EQ(LoadByte(DrawingPage().pixels[1234]), 4);
}

TEST(KeyLegend, HiddenLegendNeverTouchesThePage) {
  HeadlessMachine machine;
  SetScreenMode(7, 0, 0, kModeGiven);
  // 199 * 320 is the first pixel of the last pixel row.
  StoreByte(DrawingPage().pixels[199 * 320], 5);  // on the legend row
  HideKeyLegend();
  DrawKeyLegend();
  EXPECT_EQ(LoadByte(DrawingPage().pixels[199 * 320]), 5);
}

}  // namespace
}  // namespace terrivox
