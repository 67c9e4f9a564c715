#include "numbers/machine_clock.h"

#include "numbers/day_clock.h"
#include "platform/headless_platform.h"

namespace terrivox {

void SetMachineTimeOfDay(HeadlessPlatform& platform, int hours, int minutes, int seconds,
                         int milliseconds) {
  // One millisecond before the second begins: the calibration's first read
  // of the calendar clock (a millisecond each on this clock) moves onto the
  // second, its second read sees it change, and the time base starts there.
  platform.SetTimeOfDay(hours, minutes, seconds, -1);
  CalibrateClock();
  platform.AdvanceClock(static_cast<unsigned>(milliseconds));
  // The calendar clock has run a millisecond ahead of the time base: align it.
  platform.SetTimeOfDay(hours, minutes, seconds, milliseconds);
}

}  // namespace terrivox
