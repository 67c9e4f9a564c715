#include "screen/lines.h"

#include <bit>
#include <cmath>
#include <cstdlib>

#include "numbers/numeric_conversion.h"
#include "screen/pixels.h"

namespace terrivox {

namespace {

bool Inside(std::int32_t x, std::int32_t y, const ClipRectangle& clip) {
  return x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom;
}

// Moves (x, y), which lies outside the rectangle, along the line toward
// (towardX, towardY) onto the first edge it crosses. False when none of the
// four edge cases applies: the line misses the rectangle.
bool MoveOntoEdge(std::int32_t& x, std::int32_t& y, std::int32_t towardX, std::int32_t towardY,
                  const ClipRectangle& clip) {
  const double x0 = x;
  const double y0 = y;
  // Slopes per step of the other axis; a zero run gives an infinite slope.
  const double mx = (towardX - x0) / std::fabs(towardY - y0);
  const double my = (towardY - y0) / std::fabs(towardX - x0);
  if (x0 > clip.right && mx < 0) {
    const double edgeY = y0 + (x0 - clip.right) * my;
    if (edgeY >= clip.top && edgeY <= clip.bottom) {
      x = clip.right;
      y = RoundToInteger(static_cast<float>(edgeY));
      return true;
    }
  }
  if (x0 < clip.left && mx > 0) {
    const double edgeY = y0 + (clip.left - x0) * my;
    if (edgeY >= clip.top && edgeY <= clip.bottom) {
      x = clip.left;
      y = RoundToInteger(static_cast<float>(edgeY));
      return true;
    }
  }
  if (y0 < clip.top && my > 0) {
    const double edgeX = x0 + (clip.top - y0) * mx;
    if (edgeX >= clip.left && edgeX <= clip.right) {
      x = RoundToInteger(static_cast<float>(edgeX));
      y = clip.top;
      return true;
    }
  }
  if (y0 > clip.bottom && my < 0) {
    const double edgeX = x0 + (y0 - clip.bottom) * mx;
    if (edgeX >= clip.left && edgeX <= clip.right) {
      x = RoundToInteger(static_cast<float>(edgeX));
      y = clip.bottom;
      return true;
    }
  }
  return false;
}

// Half away from zero, from the float widened exactly to double.
std::int32_t RoundHalfAway(float value) {
  const double wide = value;
  return static_cast<std::int32_t>(wide >= 0 ? wide + 0.5 : wide - 0.5);
}

}  // namespace

bool ClipLine(LineEnds& line, const ClipRectangle& clip, std::int64_t* cutOff) {
  *cutOff = 0;
  const bool same = line.x1 == line.x2 && line.y1 == line.y2;
  if (Inside(line.x1, line.y1, clip)) {
    if (same) return true;
  } else {
    if (same || (line.x1 < clip.left && line.x2 < clip.left) || (line.x1 > clip.right && line.x2 > clip.right) ||
        (line.y1 < clip.top && line.y2 < clip.top) || (line.y1 > clip.bottom && line.y2 > clip.bottom)) {
      return false;
    }
    const std::int32_t oldX = line.x1;
    const std::int32_t oldY = line.y1;
    if (!MoveOntoEdge(line.x1, line.y1, line.x2, line.y2, clip)) return false;
    const std::int64_t movedX = std::llabs(std::int64_t{line.x1} - oldX);
    const std::int64_t movedY = std::llabs(std::int64_t{line.y1} - oldY);
    *cutOff = movedX > movedY ? movedX : movedY;
  }
  if (!Inside(line.x2, line.y2, clip) && !MoveOntoEdge(line.x2, line.y2, line.x1, line.y1, clip)) {
    return false;
  }
  return true;
}

void TraceLine(ScreenImage& page, float x1, float y1, float x2, float y2, std::uint32_t colour,
               std::uint16_t pattern) {
  LineEnds line{RoundToInteger(x1), RoundToInteger(y1), RoundToInteger(x2), RoundToInteger(y2)};
  std::int64_t cutOff = 0;
  if (!ClipLine(line, {page.clipLeft, page.clipTop, page.clipRight, page.clipBottom}, &cutOff)) return;
  // The pattern runs on across the part cut off, so a clipped line shows the
  // same dashes as the whole one would.
  std::uint32_t bits = std::rotl(pattern * 0x10001u, static_cast<int>(cutOff % 16));
  const std::int32_t dx = std::abs(line.x1 - line.x2);
  const std::int32_t dy = std::abs(line.y1 - line.y2);
  if (dx > dy) {
    float f = static_cast<float>(line.y1);
    const float step = static_cast<float>(static_cast<Extended>(line.y2 - line.y1) / dx);
    const std::int32_t sx = line.x2 < line.x1 ? -1 : 1;
    std::int32_t x = line.x1;
    for (std::int32_t n = 0; n <= dx; ++n) {
      bits = std::rotl(bits, 1);
      if (bits & 1) StorePixel(page, x, RoundHalfAway(f), colour);
      x += sx;
      f += step;
    }
  } else {
    float f = static_cast<float>(line.x1);
    const float step = dy != 0 ? static_cast<float>(static_cast<Extended>(line.x2 - line.x1) / dy) : 0.0f;
    const std::int32_t sy = line.y2 < line.y1 ? -1 : 1;
    std::int32_t y = line.y1;
    for (std::int32_t n = 0; n <= dy; ++n) {
      bits = std::rotl(bits, 1);
      if (bits & 1) StorePixel(page, RoundHalfAway(f), y, colour);
      y += sy;
      f += step;
    }
  }
}

}  // namespace terrivox
