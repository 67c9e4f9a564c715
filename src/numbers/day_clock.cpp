#include "numbers/day_clock.h"

#include "frame/machine_record.h"
#include "platform/platform.h"

namespace terrivox {

namespace {
// Written once before the other threads start; read-only afterwards.
struct CalibrationState {
  std::uint32_t counterAtCalibration = 0;
  std::uint32_t dayMillisecondsAtCalibration = 0;
};
MachineRecord<CalibrationState> calibrationRecord;
constexpr CalibrationState& calibration = *calibrationRecord;

constexpr std::int64_t kMillisecondsPerDay = 86'400'000;
}  // namespace

void CalibrateClock() {
  Platform& platform = ThePlatform();
  // The two clocks read back to back: both to the millisecond, so the time
  // base is as close to the wall clock as a wait for the next calendar
  // second would make it, without the wait.
  const std::uint32_t counter = platform.MillisecondCounter();
  std::int64_t calendar = 0;
  if (!platform.CalendarMilliseconds(&calendar)) calendar = 0;  // no calendar clock: time value 0
  calibration.counterAtCalibration = counter;
  LocalTimeOfDay local;
  const std::int64_t ofDay =
      platform.LocalTime(calendar / 1000, &local)
          ? (local.hours * 3600 + local.minutes * 60 + local.seconds) * 1000LL + calendar % 1000
          : 0;
  calibration.dayMillisecondsAtCalibration = static_cast<std::uint32_t>(ofDay % kMillisecondsPerDay);
}

std::uint32_t DayMilliseconds() {
  const std::uint32_t elapsed = ThePlatform().MillisecondCounter() - calibration.counterAtCalibration;
  return (elapsed + calibration.dayMillisecondsAtCalibration) % 86'400'000u;
}

}  // namespace terrivox
