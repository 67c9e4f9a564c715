/*
 * Switches the emulated screen between two built layouts: a single 320 x 200 pixel page for mode
 * 7, and eight 80 x 25 text pages for any other accepted mode. It also clears pages and the key
 * legend row. SetScreenMode checks every argument before changing anything. When the mode changes,
 * it holds the frame builder off through BeginPageChange, discards and rebuilds the pages, and
 * selects page 0 for drawing and showing; given page numbers are then made to exist through
 * EnsurePage. The legend state is shared by SetScreenMode, ClearScreen and HideKeyLegend, and each
 * of them ends in DrawKeyLegend.
 */
#include "screen/screen_mode.h"

#include "frame/exit_program.h"
#include "frame/low_memory.h"
#include "frame/machine_record.h"
#include "frame/presentation_wake.h"
#include "frame/run_state.h"
#include "frame/runtime_errors.h"
#include "platform/platform.h"
#include "screen/screen_image.h"
#include "screen/text_cells.h"
#include "screen/text_output.h"

namespace terrivox {

namespace {

constexpr int kTextPageCount = kScreenPages;  // every page the screen offers

// requested is what callers ask for, drawn is the value DrawKeyLegend last acted on, and
// forceRedraw makes the next call clear the row again after a rebuild or clear.
struct KeyLegendState {
  int requested = 0;  // 0 hidden
  int drawn = 0;
  bool forceRedraw = false;
};
MachineRecord<KeyLegendState> legendRecord;
constexpr KeyLegendState& legend = *legendRecord;

// The handshake runs only while the presentation thread is up and automatic display is on;
// otherwise Begin and End change nothing.
bool HandshakeInUse() {
  return PresentationRunning.load(std::memory_order_acquire) == 1 &&
         AutoDisplay.load(std::memory_order_relaxed) == 1;
}

// Accepts 0 to 2 and 7 to 13.
bool ModeRefused(std::int32_t mode) { return (mode >= 3 && mode <= 6) || mode > 13 || mode < 0; }

// Builds the pages of a mode (memory that cannot be had ends the process).
void BuildPages(std::int32_t mode) {
  // Mode 7 builds page 0 alone; further pages come from EnsurePage when they are first used.
  if (mode == 7) {
    const std::uint32_t record = CreateScreenImage(320, 200, 7);
    ImageRecord(record).flags |= kIsScreenPage;
    SetPageRecord(0, record);
    return;
  }
  // Mode 0: eight 80 × 25 character pages in the text memory of LowMemory.
  const std::uint32_t firstRecord = CreateScreenImage(80, 25, 0);
  for (int page = 0; page < kTextPageCount; ++page) {
    const std::uint32_t record = page == 0 ? firstRecord : CreateScreenImage(80, 25, 0);
    ScreenImage& image = ImageRecord(record);
    if (page > 0) {
      // Pages 1 to 7 drop their own palette and share page 0's, so only page 0 owns it.
      delete[] image.palette;
      image.palette = ImageRecord(firstRecord).palette;
      image.flags &= ~kOwnsPalette;
    }
    image.flags |= kIsScreenPage;
    // Cells live in LowMemory, one page every kTextPageStride bytes, and kOwnsPixels stays clear,
    // so DiscardAllPages never deletes them; each page starts as spaces with attribute 7.
    image.pixels = reinterpret_cast<PixelByte*>(&LowMemory[kTextScreenOffset + page * kTextPageStride]);
    FillTextCells(image.pixels, 80 * 25, ' ', 7);
    SetPageRecord(page, record);
  }
}

}  // namespace

void BeginPageChange() {
  if (!HandshakeInUse()) return;
  ModeChangeRequest.store(kModeChangeRequested, std::memory_order_release);
  // The frame builder answers at its next pass: now.
  WakePresentation(PresentationWake::kPass);
  // Spins, yielding, until the frame builder stores the acknowledgement; the pages are replaced
  // only after that.
  while (ModeChangeRequest.load(std::memory_order_acquire) != kModeChangeAcknowledged) {
    // A shutdown that begins meanwhile stops the frame builder for good: the
    // answer would never come.
    if (StopProgramSet()) ParkProgramThread();
    YieldProcessor();
  }
}

void EndPageChange() {
  if (HandshakeInUse()) ModeChangeRequest.store(kModeChangeIdle, std::memory_order_release);
}

void SetScreenMode(std::int32_t mode, std::int32_t activePage, std::int32_t visiblePage, std::uint32_t given) {
  // A pending error makes the whole call do nothing.
  if (ErrorPending()) return;
  bool rebuild = false;
  if (given & kModeGiven) {
    if (ModeRefused(mode)) {
      RaiseError(kIllegalFunctionCall);
      return;
    }
    const std::uint32_t first = FirstPageRecord();
    // Rebuilds only when page 0 is missing or its mode differs, so setting the current mode again
    // keeps the pages and their contents.
    rebuild = first == 0 || ImageRecord(first).mode != mode;
  }
  // All checks come before any change, so a refused mode or page number leaves the pages as they
  // were.
  if (given & (kActivePageGiven | kVisiblePageGiven)) {
    if (((given & kActivePageGiven) && !PageNumberOffered(activePage)) ||
        ((given & kVisiblePageGiven) && !PageNumberOffered(visiblePage))) {
      RaiseError(kIllegalFunctionCall);
      return;
    }
    // An active page given alone also becomes the visible page: active page 2 means drawing on and
    // showing page 2.
    if ((given & kActivePageGiven) && !(given & kVisiblePageGiven)) {
      visiblePage = activePage;
      given |= kVisiblePageGiven;
    }
  }
  if (rebuild) {
    BeginPageChange();
    HaveFrame.store(0, std::memory_order_relaxed);
    DiscardAllPages();
    BuildPages(mode);
    SelectDrawingPage(FirstPageRecord());
    SelectVisiblePage(FirstPageRecord());
    // forceRedraw makes DrawKeyLegend clear the new page's legend row even when requested equals
    // drawn.
    legend.forceRedraw = true;
    DrawKeyLegend();
  }
  if (given & kActivePageGiven) SelectDrawingPage(EnsurePage(activePage));
  if (given & kVisiblePageGiven) SelectVisiblePage(EnsurePage(visiblePage));
  // Reached on every path past the checks; without a matching BeginPageChange it only stores the
  // idle state.
  EndPageChange();
}

void ClearScreen(std::int32_t kind, std::int32_t color, std::uint32_t given) {
  if (ErrorPending()) return;
  ScreenImage& page = DrawingPage();
  if (((given & kClearKindGiven) && (kind < 0 || kind > 2)) ||
      ((given & kClearColorGiven) && (color < 0 || static_cast<std::uint32_t>(color) > page.colorMask))) {
    RaiseError(kIllegalFunctionCall);
    return;
  }
  // Only the whole-page form is emulated; a given kind or colour selects the
  // same clear with that colour.
  const std::uint32_t fill = (given & kClearColorGiven) ? static_cast<std::uint32_t>(color) : page.background;
  page.cursorRow = page.viewTop;
  page.cursorColumn = 1;
  if (!page.isText) {
    const std::size_t bytes = static_cast<std::size_t>(page.width) * page.height;
    const std::uint8_t value = static_cast<std::uint8_t>(fill & page.colorMask);
    for (std::size_t index = 0; index < bytes; ++index) StoreByte(page.pixels[index], value);
    // The graphics cursor goes to the centre of the clip rectangle's size, so a full 320 x 200
    // clip gives (160, 100).
    page.graphicsX = static_cast<float>(page.clipRight - page.clipLeft + 1) / 2.0f;
    page.graphicsY = static_cast<float>(page.clipBottom - page.clipTop + 1) / 2.0f;
  } else {
    // With paper 1 and foreground 7, the attribute is (1 * 2 + 0) * 8 + 7 = 23.
    const std::uint8_t attribute = TextAttribute(page, fill);
    const std::size_t rowCells = page.width;
    // Only the view rows and the last row are cleared; any other rows outside the view keep their
    // text.
    FillTextCells(page.pixels + (page.viewTop - 1) * rowCells * 2, (page.viewBottom - page.viewTop + 1) * rowCells,
                  ' ', attribute);
    FillTextCells(page.pixels + (page.height - 1) * rowCells * 2, rowCells, ' ', attribute);
  }
  legend.forceRedraw = true;
  DrawKeyLegend();
}

void HideKeyLegend() {
  legend.requested = 0;
  DrawKeyLegend();
}

void DrawKeyLegend() {
  // After a forced redraw with the legend hidden, the row is left alone; drawn is not updated on
  // this path.
  if (legend.forceRedraw) {
    legend.forceRedraw = false;
    if (legend.requested == 0) return;
  } else {
    // Otherwise the row is cleared only when the request has changed since the last clear.
    if (legend.requested == legend.drawn) return;
    legend.drawn = legend.requested;
  }
  ScreenImage& page = DrawingPage();
  const TextGrid grid = TextGridOf(page);
  const std::int32_t cellHeight = grid.cellHeight;
  // The legend sits on the last text row: row 25 of a text page, or bytes 61,440 to 63,999 of a
  // 320 x 200 page with 8-pixel cells.
  const std::int32_t lastRow = grid.rows;
  // Clear the legend row; with the legend requested visible its labels would
  // be drawn here, a feature this machine does not emulate.
  if (page.isText) {
    // The attribute puts background in the high nibble and the low four bits of foreground in the
    // low nibble.
    FillTextCells(page.pixels + (lastRow - 1) * page.width * 2, page.width, ' ',
                  static_cast<std::uint8_t>(page.background << 4 | (page.foreground & 15)));
  } else {
    const std::size_t first = static_cast<std::size_t>(lastRow - 1) * cellHeight * page.width;
    const std::size_t last = static_cast<std::size_t>(lastRow) * cellHeight * page.width;
    for (std::size_t index = first; index < last; ++index) {
      StoreByte(page.pixels[index], static_cast<std::uint8_t>(page.background & page.colorMask));
    }
  }
}

}  // namespace terrivox
