#include "screen/palette.h"

namespace terrivox {

MachineRecord<DefaultPaletteState> DefaultPaletteRecord;

namespace {

// The 16 colours of the PC colour adapter, 0xRRGGBB. Index 6 is brown.
constexpr std::uint32_t kSixteenColours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

}  // namespace

void FillDefaultPalette() {
  // Entries 16 to 255 belong to the 256-colour modes, which this machine
  // does not emulate: they stay opaque black.
  for (int index = 0; index < 256; ++index) {
    DefaultPalette[index] = 0xFF000000u | (index < 16 ? kSixteenColours[index] : 0u);
  }
}

}  // namespace terrivox
