// DrawGlyph: one character cell at the text cursor.

#include "screen/font_table.h"
#include "screen/glyph_sets.h"
#include "screen/text_cells.h"
#include "screen/text_output.h"

namespace terrivox {

namespace {

constexpr std::int32_t kGlyphWidth = 8;

// The first pixel row of a glyph in the set that serves the font.
const std::uint8_t* GlyphRows(std::int32_t font, std::uint8_t code) {
  // Fonts 14 and 15 start one 8-byte row into the 16-row glyph, so the 14 rows drawn are rows 1 to
  // 14. Fonts 8, 9 and any other number use the 8x8 set.
  switch (font) {
    case 14:
    case 15: return &Glyphs8x16[code * 128 + 1 * kGlyphWidth];  // rows 1 to 14 of the 16
    case 16:
    case 17: return &Glyphs8x16[code * 128];
    default: return &Glyphs8x8[code * 64];
  }
}

}  // namespace

void DrawGlyph(ScreenImage& page, std::uint8_t code) {
  if (page.isText) {
    // A text page keeps two bytes per cell, the code and then the attribute, and the cursor counts
    // from 1. Example: row 2, column 3 on a page 80 wide gives cell 82, bytes 164 and 165.
    const std::size_t cell = static_cast<std::size_t>(page.cursorRow - 1) * page.width + (page.cursorColumn - 1);
    StoreByte(page.pixels[cell * 2], code);
    StoreByte(page.pixels[cell * 2 + 1], TextAttribute(page, page.background));
    return;
  }
  const TextGrid grid = TextGridOf(page);
  const std::uint8_t* glyph = GlyphRows(page.font, code);
  // A 16-wide cell gives 2, so i / widen reads each source pixel twice and the glyph is doubled
  // across.
  const std::int32_t widen = grid.cellWidth / kGlyphWidth;  // 2 for the double-width fonts
  const auto ink = static_cast<std::uint8_t>(page.foreground & page.colorMask);
  const auto paper = static_cast<std::uint8_t>(page.background & page.colorMask);
  // The print mode decides which halves of the cell are drawn. A half that is not drawn keeps the
  // pixels already on the page.
  const bool drawInk = (page.printMode & kPrintInk) != 0;
  const bool drawPaper = (page.printMode & kPrintPaper) != 0;
  const std::size_t x0 = static_cast<std::size_t>(page.cursorColumn - 1) * grid.cellWidth;
  const std::size_t y0 = static_cast<std::size_t>(page.cursorRow - 1) * grid.cellHeight;
  for (std::int32_t j = 0; j < grid.cellHeight; ++j) {
    PixelByte* row = page.pixels + (y0 + j) * page.width + x0;
    const std::uint8_t* source = glyph + j * kGlyphWidth;
    for (std::int32_t i = 0; i < grid.cellWidth; ++i) {
      // Any value other than paper counts as ink.
      if (source[i / widen] != kGlyphPaper) {
        if (drawInk) StoreByte(row[i], ink);
      } else if (drawPaper) {
        StoreByte(row[i], paper);
      }
    }
  }
}

}  // namespace terrivox
