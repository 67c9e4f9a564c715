#pragma once
// The PC's timer tick count since midnight, kept in LowMemory at 1132 to
// 1134 (low byte first; the fourth byte is not written). The presentation
// thread refreshes it once per pass.

#include <cstddef>

namespace terrivox {

constexpr std::size_t kTickCountOffset = 1132;

// 18.2 ticks a second since local midnight, from DayMilliseconds.
void UpdateTickCount();

}  // namespace terrivox
