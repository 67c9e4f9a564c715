#pragma once
// The default palette: 256 entries 0xAARRGGBB, alpha FF, filled at start-up.
// Modes 0 and 7 copy its first 16 entries.

#include <cstdint>

namespace terrivox {

extern std::uint32_t DefaultPalette[256];

void FillDefaultPalette();

}  // namespace terrivox
