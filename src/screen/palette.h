#pragma once
// The default palette: 256 entries 0xAARRGGBB, alpha FF, filled at start-up.
// Modes 0 and 7 copy its first 16 entries.

#include <cstdint>

#include "frame/machine_record.h"

namespace terrivox {

struct DefaultPaletteState {
  std::uint32_t colors[256] = {};
};
extern MachineRecord<DefaultPaletteState> DefaultPaletteRecord;

inline constexpr std::uint32_t (&DefaultPalette)[256] = DefaultPaletteRecord->colors;

void FillDefaultPalette();

}  // namespace terrivox
