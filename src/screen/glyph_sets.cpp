#include "screen/glyph_sets.h"

#include "screen/glyph_tables.h"

namespace terrivox {

MachineRecord<GlyphSets> GlyphSetsRecord;

namespace {

// One bit row (bit 7 leftmost) into eight pixel bytes.
void ExpandRow(std::uint8_t bits, std::uint8_t* pixels) {
  for (int i = 0; i < 8; ++i) pixels[i] = (bits & (0x80 >> i)) ? kGlyphInk : kGlyphPaper;
}

}  // namespace

void CopyGlyphSets() {
  for (int code = 0; code < 256; ++code) {
    for (int row = 0; row < 8; ++row) ExpandRow(kGlyphs8x8[code][row], &Glyphs8x8[code * 64 + row * 8]);
    for (int row = 0; row < 16; ++row) ExpandRow(kGlyphs8x16[code][row], &Glyphs8x16[code * 128 + row * 8]);
  }
}

}  // namespace terrivox
