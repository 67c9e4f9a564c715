/*
 * Prints text at the text cursor of the drawing page, one cell at a time. PrintText sends each
 * byte to a tab, a control action or a drawn glyph. PutCell moves the cursor on and breaks full
 * lines, and NewTextLine scrolls the text area when the cursor leaves it. The page's pendingWrap
 * flag carries a break that was held back from one PrintText call to the next, so text that ends
 * in the last column scrolls only when more text arrives.
 */
#include "screen/text_output.h"

#include "frame/runtime_errors.h"
#include "platform/platform.h"
#include "screen/font_table.h"
#include "screen/screen_mode.h"
#include "screen/text_cells.h"

namespace terrivox {

namespace {

enum ControlCode : std::uint8_t {
  kBell = 7,
  kTab = 9,
  kLineFeed = 10,
  kHome = 11,
  kFormFeed = 12,
  kCarriageReturn = 13,
  kCursorRight = 28,
  kCursorLeft = 29,
  kCursorUp = 30,
  kCursorDown = 31,
};

constexpr std::uint32_t kBellMilliseconds = 250;
constexpr std::int32_t kTabStop = 8;

enum class CellResult { OnLine, LineBroken, WaitingAtEdge };

// Draws one glyph and advances the cursor; when the line is full, either
// breaks it or, for the last byte of a text without a line break, leaves
// the cursor waiting in the last column.
CellResult PutCell(ScreenImage& page, const TextGrid& grid, std::uint8_t code, bool waitAtEdge) {
  DrawGlyph(page, code);
  ++page.cursorColumn;
  // Column c still fits while (c - 1) × cellWidth ≤ width − cellWidth. With width 320 and cells 8
  // wide, drawing in column 39 leaves column 40 and 312 ≤ 312, so it stays on the line. Drawing in
  // column 40 leaves column 41 and 320 > 312, so the line is full.
  if ((page.cursorColumn - 1) * grid.cellWidth <= page.width - grid.cellWidth) return CellResult::OnLine;
  if (waitAtEdge) {
    page.cursorColumn = static_cast<std::int16_t>(page.width / grid.cellWidth);
    page.pendingWrap = 1;
    return CellResult::WaitingAtEdge;
  }
  NewTextLine(page);
  return CellResult::LineBroken;
}

// Spaces up to the next column 8k + 1, at least one. A line break ends the
// tab too: the cursor then stands in column 1.
CellResult PutTab(ScreenImage& page, const TextGrid& grid, bool waitAtEdge) {
  for (;;) {
    const std::int32_t before = page.cursorColumn;
    const CellResult result = PutCell(page, grid, ' ', waitAtEdge);
    // The space just drawn in a column that is a multiple of 8 leaves the cursor at 8k + 1. From
    // column 3, spaces fill columns 3 to 8 and the cursor stops at 9.
    if (result != CellResult::OnLine || before % kTabStop == 0) return result;
  }
}

void MoveCursorRight(ScreenImage& page, const TextGrid& grid) {
  // On the bottom row of the area or below it, moving right from the last column would leave the
  // area without scrolling, so the cursor stays put.
  if (page.cursorRow >= page.viewBottom && page.cursorColumn == grid.columns) return;
  if (++page.cursorColumn > grid.columns) {
    page.cursorColumn = 1;
    ++page.cursorRow;
  }
}

void MoveCursorLeft(ScreenImage& page, const TextGrid& grid) {
  // The cursor does not wrap left from column 1 of the area's top row or of the row under the
  // area.
  if (page.cursorColumn == 1 && (page.cursorRow == page.viewTop || page.cursorRow > page.viewBottom)) return;
  if (--page.cursorColumn < 1) {
    page.cursorColumn = static_cast<std::int16_t>(grid.columns);
    --page.cursorRow;
  }
}

// Carries out a control code; false when the byte is not one.
bool ControlAction(ScreenImage& page, const TextGrid& grid, std::uint8_t code) {
  switch (code) {
    case kBell: SleepMilliseconds(kBellMilliseconds); return true;
    case kLineFeed:
    case kCarriageReturn: NewTextLine(page); return true;
    case kHome:
      page.cursorRow = page.viewTop;
      page.cursorColumn = 1;
      return true;
    case kFormFeed: ClearScreen(0, 0, 0); return true;
    case kCursorRight: MoveCursorRight(page, grid); return true;
    case kCursorLeft: MoveCursorLeft(page, grid); return true;
    case kCursorUp:
      if (page.viewTop < page.cursorRow && page.cursorRow <= page.viewBottom) --page.cursorRow;
      return true;
    case kCursorDown:
      if (page.viewTop <= page.cursorRow && page.cursorRow < page.viewBottom) ++page.cursorRow;
      return true;
    default: return false;
  }
}

}  // namespace

void PrintText(std::string_view text, bool lineBreak) {
  if (ErrorPending()) return;
  ScreenImage& page = DrawingPage();
  const TextGrid grid = TextGridOf(page);
  // A held-back break is settled first: any text starts on the next line. An empty text with
  // lineBreak only clears the flag, and the break at the end then counts once, not twice.
  if (page.pendingWrap) {
    if (!text.empty()) {
      page.pendingWrap = 0;
      NewTextLine(page);
    } else if (lineBreak) {
      page.pendingWrap = 0;
    }
  }
  bool lineJustBroken = false;
  for (std::size_t index = 0; index < text.size(); ++index) {
    lineJustBroken = false;
    const auto code = static_cast<std::uint8_t>(text[index]);
    // Only the last byte of a text without a line break may wait at the edge. Any earlier full
    // line breaks at once.
    const bool waitAtEdge = index + 1 == text.size() && !lineBreak;
    CellResult result;
    if (code == kTab) {
      result = PutTab(page, grid, waitAtEdge);
    } else if (ControlAction(page, grid, code)) {
      // Control codes leave lineJustBroken false, so a text ending in one still gets its requested
      // break.
      continue;
    } else {
      result = PutCell(page, grid, code, waitAtEdge);
    }
    lineJustBroken = result == CellResult::LineBroken;
  }
  // When the last cell already broke the line, the cursor stands in column 1 of a fresh row, and a
  // second break would leave a blank line.
  if (lineBreak && !lineJustBroken) NewTextLine(page);
}

void FitText(std::string_view text) {
  ScreenImage& page = DrawingPage();
  // At column 1, or with a break pending, a new line would only add an empty row.
  if (page.pendingWrap || page.cursorColumn == 1) return;
  const TextGrid grid = TextGridOf(page);
  const std::int64_t x = static_cast<std::int64_t>(page.cursorColumn - 1) * grid.cellWidth;
  if (x + TextPixelWidth(page, text) > page.width) NewTextLine(page);
}

std::int64_t TextPixelWidth(const ScreenImage& page, std::string_view text) {
  return static_cast<std::int64_t>(TextGridOf(page).cellWidth) * static_cast<std::int64_t>(text.size());
}

void NewTextLine(ScreenImage& page) {
  ++page.cursorRow;
  page.cursorColumn = 1;
  if (page.cursorRow <= page.viewBottom) return;
  const TextGrid grid = TextGridOf(page);
  // Bytes of one text row: cell-height pixel rows, or one row of cell pairs.
  const std::size_t rowBytes = static_cast<std::size_t>(page.width) * grid.cellHeight * page.bytesPerPixel;
  PixelByte* top = page.pixels + static_cast<std::size_t>(page.viewTop - 1) * rowBytes;
  const std::size_t moved = static_cast<std::size_t>(page.viewBottom - page.viewTop) * rowBytes;
  // One overlapping move upwards: front to back is safe.
  for (std::size_t index = 0; index < moved; ++index) StoreByte(top[index], LoadByte(top[index + rowBytes]));
  // The area's bottom text row, freed by the move and refilled below.
  PixelByte* last = top + moved;
  if (page.isText) {
    FillTextCells(last, static_cast<std::size_t>(page.width), ' ', TextAttribute(page, page.background));
  } else {
    // The background colour is masked to the bits a pixel byte holds on this page.
    const auto paper = static_cast<std::uint8_t>(page.background & page.colorMask);
    for (std::size_t index = 0; index < rowBytes; ++index) StoreByte(last[index], paper);
  }
  page.cursorRow = page.viewBottom;
}

}  // namespace terrivox
