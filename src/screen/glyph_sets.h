#pragma once
// The runtime glyph sets: one byte per pixel, 0 paper and 255 ink, row by
// row from the top. Glyph n of Glyphs8x8 starts at byte 64n, of Glyphs8x16
// at byte 128n. Copied from the constant bit-row tables at start-up.

#include <cstdint>

#include "frame/machine_record.h"

namespace terrivox {

constexpr std::uint8_t kGlyphInk = 255;
constexpr std::uint8_t kGlyphPaper = 0;

struct GlyphSets {
  std::uint8_t glyphs8x8[256 * 64] = {};
  std::uint8_t glyphs8x16[256 * 128] = {};
};
extern MachineRecord<GlyphSets> GlyphSetsRecord;

inline constexpr std::uint8_t (&Glyphs8x8)[256 * 64] = GlyphSetsRecord->glyphs8x8;
inline constexpr std::uint8_t (&Glyphs8x16)[256 * 128] = GlyphSetsRecord->glyphs8x16;

void CopyGlyphSets();

}  // namespace terrivox
