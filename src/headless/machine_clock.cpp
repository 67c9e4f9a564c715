/*
 * Sets the platform's time of day first and calls CalibrateClock after it, so the calibration runs
 * against the new wall clock.
 */
#include "headless/machine_clock.h"

#include "headless/headless_platform.h"
#include "numbers/day_clock.h"

namespace terrivox {

void SetMachineTimeOfDay(HeadlessPlatform& platform, int hours, int minutes, int seconds, int milliseconds) {
  platform.SetTimeOfDay(hours, minutes, seconds, milliseconds);
  CalibrateClock();
}

}  // namespace terrivox
