#pragma once
// The time base: a calibration made once at start-up, and the milliseconds
// since local midnight derived from it.

#include <cstdint>

namespace terrivox {

// Records the millisecond counter and the local time of day to the
// millisecond, read together; returns at once.
void CalibrateClock();

// Milliseconds since local midnight, 0 to 86,399,999.
std::uint32_t DayMilliseconds();

}  // namespace terrivox
