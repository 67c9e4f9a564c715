#pragma once
// The PC's timer tick count since midnight, at 1132 to 1134 of LowMemory
// (low byte first; the fourth byte, 1135, is not the count's). It is not
// written over and over: a read of those bytes (PeekByte) derives them from
// the clock at that moment, as a refresh just before the read would have
// written them.

#include <cstddef>
#include <cstdint>

namespace terrivox {

constexpr std::size_t kTickCountOffset = 1132;
constexpr std::size_t kTickCountBytes = 3;

// 18.2 ticks a second since local midnight, from DayMilliseconds: at most
// 1,572,479 just before midnight, so three bytes are enough.
std::uint32_t TickCount();

// Start-up, after the clock's calibration: PeekByte answers the tick
// count's bytes from the clock from now on.
void DeriveTickCount();

}  // namespace terrivox
