// The text cursor and the scrolling text area: LocateCursor, SetTextView,
// and the text grid of a page.

#include "frame/runtime_errors.h"
#include "screen/font_table.h"
#include "screen/text_output.h"

namespace terrivox {

// Gives the text grid of a page, and moves the drawing page's text cursor and scrolling area
// within that grid. TextGridOf counts one cell per character on a text page. On a pixel page it
// divides by the font's cell size, falling back to 8 x 8 when the font is not found, so 320 x 200
// gives 40 columns by 25 rows. LocateCursor and SetTextView check against that grid before
// changing any field.
TextGrid TextGridOf(const ScreenImage& page) {
  if (page.isText) return {1, 1, page.width, page.height};
  const FontEntry* font = FindFont(page.font);
  const std::int32_t cellWidth = font != nullptr ? font->cellWidth : 8;
  const std::int32_t cellHeight = font != nullptr ? font->cellHeight : 8;
  return {cellWidth, cellHeight, page.width / cellWidth, page.height / cellHeight};
}

std::int32_t TextRows(const ScreenImage& page) { return TextGridOf(page).rows; }

void LocateCursor(std::int32_t row, std::int32_t column, std::int32_t visible, std::int32_t start,
                  std::int32_t stop, std::uint32_t given) {
  if (ErrorPending()) return;
  ScreenImage& page = DrawingPage();
  const TextGrid grid = TextGridOf(page);
  // A row must lie inside the view, except that the grid's last row is always accepted.
  const bool rowRefused =
      (given & kCursorRowGiven) && (row < page.viewTop || (row > page.viewBottom && row != grid.rows));
  const bool columnRefused = (given & kCursorColumnGiven) && (column < 1 || column > grid.columns);
  const bool shapeRefused = ((given & kCursorVisibleGiven) && (visible < 0 || visible > 1)) ||
                            ((given & kCursorStartGiven) && (start < 0 || start > 31)) ||
                            ((given & kCursorStopGiven) && (stop < 0 || stop > 31));
  if (rowRefused || columnRefused || shapeRefused) {
    RaiseError(kIllegalFunctionCall);
    return;
  }
  // The cursor shape serves text modes shown with a hardware cursor, which
  // this machine does not draw; it is only checked.
  if (given & kCursorRowGiven) page.cursorRow = static_cast<std::int16_t>(row);
  if (given & kCursorColumnGiven) page.cursorColumn = static_cast<std::int16_t>(column);
  // Moving the cursor cancels a pending wrap.
  if (given & (kCursorRowGiven | kCursorColumnGiven)) page.pendingWrap = 0;
}

void SetTextView(std::int32_t top, std::int32_t bottom, std::uint32_t given) {
  if (ErrorPending()) return;
  ScreenImage& page = DrawingPage();
  const std::int32_t rows = TextRows(page);
  // Any given bit means both bounds are checked, as 1 <= top <= bottom <= rows; with no bits the
  // view is reset to the whole grid, last row included.
  if (given != 0) {
    if (top < 1 || top > bottom || bottom > rows) {
      RaiseError(kIllegalFunctionCall);
      return;
    }
  } else {
    top = 1;
    bottom = rows;
  }
  page.viewTop = static_cast<std::int16_t>(top);
  page.viewBottom = static_cast<std::int16_t>(bottom);
  // Every change puts the cursor at column 1 of the view's top row.
  page.cursorRow = static_cast<std::int16_t>(top);
  page.cursorColumn = 1;
  page.pendingWrap = 0;
}

}  // namespace terrivox
