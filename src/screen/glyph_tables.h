#pragma once
// The constant glyph shapes of the two character sets (code page 437).
// One byte per pixel row, top row first; bit 7 is the leftmost pixel.

#include <cstdint>

namespace terrivox {

extern const std::uint8_t kGlyphs8x8[256][8];
extern const std::uint8_t kGlyphs8x16[256][16];

}  // namespace terrivox
