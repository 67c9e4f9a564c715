#pragma once
// FontTable: cell width, cell height and flags of each built-in font.
//
//   font  cell   glyphs
//    8    8×8    Glyphs8x8
//    9   16×8    Glyphs8x8, each pixel doubled across
//   14    8×14   rows 1 to 14 (from 0) of each Glyphs8x16 glyph
//   15   16×14   as 14, doubled across
//   16    8×16   Glyphs8x16
//   17   16×16   Glyphs8x16, doubled across
//
// Numbers above 31 are kept for loaded fonts, which this machine has none of.

#include <cstdint>

#include "frame/machine_record.h"

namespace terrivox {

constexpr std::int32_t kBuiltInFontSlots = 32;
constexpr std::uint32_t kFontUsableOnText = 16;  // the font may serve a text page

struct FontEntry {
  std::int32_t cellWidth = 0;  // 0: no font of this number
  std::int32_t cellHeight = 0;
  std::uint32_t flags = 0;
};

struct FontTableState {
  FontEntry entries[kBuiltInFontSlots];
};
extern MachineRecord<FontTableState> FontTableRecord;

inline constexpr FontEntry (&FontTable)[kBuiltInFontSlots] = FontTableRecord->entries;

// Start-up: enters the six built-in fonts.
void FillFontTable();

// The entry of a built-in font, or null when the number names none.
const FontEntry* FindFont(std::int32_t font);

}  // namespace terrivox
