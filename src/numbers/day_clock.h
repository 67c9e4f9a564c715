#pragma once
// The time base: a calibration made once at start-up, and the milliseconds
// since local midnight derived from it.

#include <cstdint>

namespace terrivox {

// Waits (busy) for the next change of the calendar second, then records the
// millisecond counter and the local time of day of that second.
void CalibrateClock();

// Milliseconds since local midnight, 0 to 86,399,999.
std::uint32_t DayMilliseconds();

}  // namespace terrivox
