#pragma once
// DrawLine: a line, a box outline or a filled box on the drawing page.

#include <cstdint>

namespace terrivox {

// DrawLine `given` bits.
constexpr std::uint32_t kLineFirstPointGiven = 1u << 0;  // else the graphics cursor is the first point
constexpr std::uint32_t kLineSecondRelative = 1u << 1;   // second point relative to the first
constexpr std::uint32_t kLineFirstRelative = 1u << 2;    // first point relative to the graphics cursor
constexpr std::uint32_t kLineColorGiven = 1u << 3;
constexpr std::uint32_t kLinePatternGiven = 1u << 4;

// DrawLine kinds.
constexpr std::int32_t kLineKind = 0;
constexpr std::int32_t kBoxOutlineKind = 1;
constexpr std::int32_t kFilledBoxKind = 2;

// Draws from the first point to the second; the graphics cursor ends on the
// second point. Points outside the page are clipped, never an error.
void DrawLine(float x1, float y1, float x2, float y2, std::uint32_t colour, std::int32_t kind,
              std::uint32_t pattern, std::uint32_t given);

}  // namespace terrivox
