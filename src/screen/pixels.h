#pragma once
// Single pixels: SetPixel, ReadPixel and the unchecked StorePixel that every
// drawing primitive ends in.

#include <cstddef>
#include <cstdint>

#include "screen/screen_image.h"

namespace terrivox {

// SetPixel `given` bits.
constexpr std::uint32_t kPixelRelative = 1u << 0;  // (x, y) is relative to the graphics cursor
constexpr std::uint32_t kPixelColorGiven = 1u << 1;

// ReadPixel forms.
constexpr std::int32_t kReadCursorCoordinate = 0;  // x selects a graphics cursor coordinate
constexpr std::int32_t kReadPixelColor = 1;

// Stores colour AND colorMask at (x, y) of the page. No bounds test: the
// caller has kept (x, y) inside the page.
inline void StorePixel(ScreenImage& page, std::int32_t x, std::int32_t y, std::uint32_t colour) {
  StoreByte(page.pixels[static_cast<std::size_t>(y) * page.width + static_cast<std::size_t>(x)],
            static_cast<std::uint8_t>(colour & page.colorMask));
}

// Sets one pixel of the drawing page and moves the graphics cursor there. A
// point outside the page changes nothing and is no error.
void SetPixel(float x, float y, std::uint32_t colour, std::uint32_t given);

// Form 1: the colour index at (x, y) of the source page, or -1 outside the
// clipping rectangle. Form 0: a graphics cursor coordinate (x = 0 or 2 its
// x, 1 or 3 its y). Answers even while an error is pending.
float ReadPixel(float x, float y, std::int32_t form);

}  // namespace terrivox
