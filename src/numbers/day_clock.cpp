#include "numbers/day_clock.h"

#include "platform/platform.h"

namespace terrivox {

namespace {
// Written once before the other threads start; read-only afterwards.
std::uint32_t counterAtCalibration = 0;
std::uint32_t dayMillisecondsAtCalibration = 0;
}  // namespace

void CalibrateClock() {
  Platform& platform = ThePlatform();
  std::int64_t start = 0;
  std::int64_t second = 0;
  if (platform.CalendarSeconds(&start)) {
    // Calibrate at the start of a calendar second. A clock that stops
    // answering ends the wait with the second last read.
    second = start;
    std::int64_t reading = start;
    while (platform.CalendarSeconds(&reading)) {
      if (reading != start) {
        second = reading;
        break;
      }
    }
  }
  counterAtCalibration = platform.MillisecondCounter();
  LocalTimeOfDay local;
  dayMillisecondsAtCalibration =
      platform.LocalTime(second, &local)
          ? static_cast<std::uint32_t>((local.hours * 3600 + local.minutes * 60 + local.seconds) * 1000)
          : 0;
}

std::uint32_t DayMilliseconds() {
  const std::uint32_t elapsed = ThePlatform().MillisecondCounter() - counterAtCalibration;
  return (elapsed + dayMillisecondsAtCalibration) % 86'400'000u;
}

}  // namespace terrivox
