#pragma once
// Text on the screen pages: the text cursor and the scrolling text area,
// font selection, and PrintText with its glyph drawing, line wrap and
// scrolling.
//
// A pixel page is a grid of cells of its font (40 columns by 25 rows for
// font 8 in mode 7); the cell of column c, row r (1-based) covers the
// pixels from ((c - 1) × cell width, (r - 1) × cell height). Rows viewTop to
// viewBottom scroll; the last row can be written but never scrolls. On a
// text page a cell is one character and attribute byte pair.

#include <cstdint>
#include <string_view>

#include "screen/screen_image.h"

namespace terrivox {

// LocateCursor `given` bits.
constexpr std::uint32_t kCursorRowGiven = 1u << 0;
constexpr std::uint32_t kCursorColumnGiven = 1u << 1;
constexpr std::uint32_t kCursorVisibleGiven = 1u << 2;  // text-mode cursor shape: 0 or 1
constexpr std::uint32_t kCursorStartGiven = 1u << 3;    // 0 to 31
constexpr std::uint32_t kCursorStopGiven = 1u << 4;     // 0 to 31

// SetTextView `given` bits. Either one selects the form with bounds, and
// both bounds are then taken; with neither the area is the whole page.
constexpr std::uint32_t kTextViewTopGiven = 1, kTextViewBottomGiven = 2;

// SetFont `given` bits. Without a font the page keeps its own (the cursor
// still goes home); without a page the drawing page is meant.
constexpr std::uint32_t kFontGiven = 1u << 0;
constexpr std::uint32_t kFontPageGiven = 1u << 1;

// printMode values.
constexpr std::uint8_t kPrintInk = 1;
constexpr std::uint8_t kPrintPaper = 2;
constexpr std::uint8_t kPrintInkAndPaper = 3;

// The page's text grid: cell size in pixels (1 × 1 on a text page, where
// the grid is the page itself), columns and rows.
struct TextGrid {
  std::int32_t cellWidth;
  std::int32_t cellHeight;
  std::int32_t columns;
  std::int32_t rows;
};
TextGrid TextGridOf(const ScreenImage& page);

// Number of text rows of a page: 25 in mode 7 with font 8.
std::int32_t TextRows(const ScreenImage& page);

// Places the text cursor. Rows viewTop to viewBottom and the last row are
// accepted, columns 1 to the number of columns; anything else raises error
// 5 and moves nothing.
void LocateCursor(std::int32_t row, std::int32_t column, std::int32_t visible, std::int32_t start,
                  std::int32_t stop, std::uint32_t given);

// Draws the bytes of `text` at the cursor (control codes act instead of
// being drawn: 7 9 10 11 12 13 28 29 30 31); a line break follows when
// `lineBreak` is set.
void PrintText(std::string_view text, bool lineBreak);

// Starts a new line first when `text` does not fit on the rest of the
// current one. Works even while an error is pending.
void FitText(std::string_view text);

// Selects a built-in font (8, 9, 14, 15, 16, 17) for the drawing page or a
// named page: error 258 for any other number. The cursor goes home and the
// text area becomes all rows but the last.
void SetFont(std::int32_t font, std::int32_t page, std::uint32_t given);
// SetFont's work on one page: the font number, the cursor home, the text
// area of all rows but the last (at least one), no pending line break.
void ApplyFont(ScreenImage& page, std::int32_t font);

// Sets the scrolling text area to rows top to bottom (given non-zero), or to
// every row of the page (given 0); the cursor goes to its first row, column 1.
void SetTextView(std::int32_t top, std::int32_t bottom, std::uint32_t given);

// --- Steps of PrintText ---
// Cursor to column 1 of the next row, scrolling the text area up by one row
// when the cursor leaves it.
void NewTextLine(ScreenImage& page);
// Draws the glyph of `code` into the cell at the cursor, in the page's
// printMode; the cursor does not move.
void DrawGlyph(ScreenImage& page, std::uint8_t code);
// Width of `text` in pixels (in cells on a text page).
std::int64_t TextPixelWidth(const ScreenImage& page, std::string_view text);

}  // namespace terrivox
