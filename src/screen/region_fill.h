#pragma once
// FillRegion: colours the 4-connected area around a start pixel up to a
// border colour, generation by generation outward from the start, with no
// recursion and no allocation after the first call.

#include <cstdint>

namespace terrivox {

// FillRegion `given` bits.
constexpr std::uint32_t kFillRelative = 1u << 0;  // (x, y) relative to the graphics cursor
constexpr std::uint32_t kFillColorGiven = 1u << 1;
constexpr std::uint32_t kBorderColorGiven = 1u << 2;  // else the border is the fill colour
constexpr std::uint32_t kFillTilingGiven = 1u << 3;   // refused: error 5

// `ignored` has no effect. A start outside the clipping rectangle or on a
// border pixel fills nothing and is no error.
void FillRegion(float x, float y, std::uint32_t fill, std::uint32_t border, std::int32_t ignored,
                std::uint32_t given);

}  // namespace terrivox
