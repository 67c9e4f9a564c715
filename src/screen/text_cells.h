#pragma once
// Character cells of a text page: a character byte, then an attribute byte
// (paper colour in bits 4 to 6, blink in bit 7, ink in bits 0 to 3).

#include <cstddef>
#include <cstdint>

#include "screen/screen_image.h"

namespace terrivox {

// The attribute of a cell with the page's foreground on paper colour `paper`.
inline std::uint8_t TextAttribute(const ScreenImage& page, std::uint32_t paper) {
  return static_cast<std::uint8_t>(((paper & 7) * 2 + (page.foreground & 16)) * 8 + (page.foreground & 15));
}

inline void FillTextCells(PixelByte* cells, std::size_t count, std::uint8_t character, std::uint8_t attribute) {
  for (std::size_t cell = 0; cell < count; ++cell) {
    StoreByte(cells[cell * 2], character);
    StoreByte(cells[cell * 2 + 1], attribute);
  }
}

}  // namespace terrivox
