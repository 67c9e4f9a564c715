#pragma once
// The pixel rule of every line: ClipLine cuts a line to the clipping
// rectangle, TraceLine steps along it in 32-bit floats and draws it with a
// 16-bit pattern.

#include <cstdint>

#include "screen/screen_image.h"

namespace terrivox {

struct LineEnds {
  std::int32_t x1, y1, x2, y2;
};

struct ClipRectangle {
  std::int32_t left, top, right, bottom;  // inclusive
};

// Moves the end points of `line` onto the rectangle. False when nothing of
// the line is visible. `cutOff` receives the number of pixels cut off at
// the start (0 when the first point was inside).
bool ClipLine(LineEnds& line, const ClipRectangle& clip, std::int64_t* cutOff);

// Draws the line from (x1, y1) to (x2, y2) on the page, clipped, with the
// pattern's bits from the highest down (a pixel is set where the bit is 1).
void TraceLine(ScreenImage& page, float x1, float y1, float x2, float y2, std::uint32_t colour,
               std::uint16_t pattern);

}  // namespace terrivox
