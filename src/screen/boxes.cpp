/*
 * Fills a solid rectangle on a page. The four corners are rounded and ordered, a box wholly
 * outside the clipping rectangle is dropped, and the rest is cut to that rectangle. The masked
 * colour is then stored row by row.
 */
#include "screen/boxes.h"

#include <algorithm>

#include "numbers/numeric_conversion.h"

namespace terrivox {

void FillBox(ScreenImage& page, float x1, float y1, float x2, float y2, std::uint32_t colour) {
  const std::int32_t ax = RoundToInteger(x1);
  const std::int32_t ay = RoundToInteger(y1);
  const std::int32_t bx = RoundToInteger(x2);
  const std::int32_t by = RoundToInteger(y2);
  std::int32_t left = std::min(ax, bx);
  std::int32_t right = std::max(ax, bx);
  std::int32_t top = std::min(ay, by);
  std::int32_t bottom = std::max(ay, by);
  // Example: corners (5, 2) and (1, 7) give left 1, right 5, top 2 and bottom 7. A box lying
  // entirely left of clipLeft returns here before anything is written.
  if (right < page.clipLeft || left > page.clipRight || bottom < page.clipTop || top > page.clipBottom) return;
  left = std::max(left, page.clipLeft);
  right = std::min(right, page.clipRight);
  top = std::max(top, page.clipTop);
  bottom = std::min(bottom, page.clipBottom);
  // The colour is masked once, so every store below writes a value the page can hold.
  const auto value = static_cast<std::uint8_t>(colour & page.colorMask);
  for (std::int32_t y = top; y <= bottom; ++y) {
    PixelByte* row = page.pixels + static_cast<std::size_t>(y) * page.width;
    for (std::int32_t x = left; x <= right; ++x) StoreByte(row[x], value);
  }
}

}  // namespace terrivox
