#include "display/tick_count.h"

#include "frame/low_memory.h"
#include "numbers/day_clock.h"

namespace terrivox {

namespace {

// Offset 1132 to 1134: the low, middle and high byte of the count.
std::uint8_t TickCountByte(std::size_t offset) {
  const std::size_t shift = (offset - kTickCountOffset) * 8;
  return static_cast<std::uint8_t>(TickCount() >> shift & 0xFF);
}

}  // namespace

std::uint32_t TickCount() { return static_cast<std::uint32_t>(static_cast<double>(DayMilliseconds()) * 0.0182); }

void DeriveTickCount() { DeriveLowMemoryBytes(kTickCountOffset, kTickCountBytes, TickCountByte); }

}  // namespace terrivox
