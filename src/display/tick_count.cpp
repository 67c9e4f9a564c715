#include "display/tick_count.h"

#include <cstdint>

#include "frame/low_memory.h"
#include "numbers/day_clock.h"

namespace terrivox {

void UpdateTickCount() {
  // At most 1,572,479 just before midnight: three bytes are enough.
  const auto ticks = static_cast<std::uint32_t>(static_cast<double>(DayMilliseconds()) * 0.0182);
  SetLowMemoryByte(kTickCountOffset, static_cast<std::uint8_t>(ticks & 0xFF));
  SetLowMemoryByte(kTickCountOffset + 1, static_cast<std::uint8_t>((ticks >> 8) & 0xFF));
  SetLowMemoryByte(kTickCountOffset + 2, static_cast<std::uint8_t>((ticks >> 16) & 0xFF));
}

}  // namespace terrivox
