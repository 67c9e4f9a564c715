#pragma once
// FillBox: a solid rectangle, cut to the clipping rectangle.

#include <cstdint>

#include "screen/screen_image.h"

namespace terrivox {

// Sets every pixel of the box with corners (x1, y1) and (x2, y2), in any
// order, that lies inside the clipping rectangle.
void FillBox(ScreenImage& page, float x1, float y1, float x2, float y2, std::uint32_t colour);

}  // namespace terrivox
