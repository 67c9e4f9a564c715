/*
 * Sets the platform's time of day first, then calls CalibrateClock so the day clock is calibrated
 * against the new time.
 */
#include "numbers/machine_clock.h"

#include "numbers/day_clock.h"
#include "platform/headless_platform.h"

namespace terrivox {

void SetMachineTimeOfDay(HeadlessPlatform& platform, int hours, int minutes, int seconds,
                         int milliseconds) {
  platform.SetTimeOfDay(hours, minutes, seconds, milliseconds);
  CalibrateClock();
}

}  // namespace terrivox
