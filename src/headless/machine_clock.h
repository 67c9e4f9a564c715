#pragma once
// Setting the headless machine's clock: puts the wall clock at a local time
// of day and calibrates the time base again, so that DayMilliseconds (and
// with it the timer) reads exactly that time. For tests and the console.

namespace terrivox {

class HeadlessPlatform;

// hours 0-23, minutes 0-59, seconds 0-59, milliseconds 0-999.
void SetMachineTimeOfDay(HeadlessPlatform& platform, int hours, int minutes, int seconds, int milliseconds);

}  // namespace terrivox
