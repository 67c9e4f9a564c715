/*
 * Checks the day clock. It takes its time base from the headless platform's time of day, then
 * counts on from the millisecond counter and wraps every 86,400,000 milliseconds. CalibrateClock
 * reads that base without waiting, and SetMachineTimeOfDay sets the platform's time and the base
 * together.
 */
#include "numbers/day_clock.h"

#include <gtest/gtest.h>

#include "headless/headless_machine.h"
#include "headless/machine_clock.h"

namespace terrivox {
namespace {

// 10:00:00.500 is 36,000,500 ms, and 234 counter milliseconds later the clock reads 36,000,734.
TEST(CalibrateClock, TakesTheTimeOfDayToTheMillisecondWithoutWaiting) {
  HeadlessMachine machine;
  HeadlessPlatform& platform = machine.platform();
  platform.AdvanceClock(4'321);  // the counter does not start at 0 for the time base
  platform.SetTimeOfDay(10, 0, 0, 500);
  const std::uint32_t before = platform.MillisecondCounter();
  CalibrateClock();
  // No wait for the next calendar second: the counter has not moved.
  EXPECT_EQ(platform.MillisecondCounter(), before);
  EXPECT_EQ(DayMilliseconds(), 36'000'500u);
  platform.AdvanceClock(234);
  EXPECT_EQ(DayMilliseconds(), 36'000'734u);
}

TEST(CalibrateClock, ReadsTheLocalTimeOfTheCurrentSecond) {
  HeadlessMachine machine;
  machine.platform().SetTimeOfDay(23, 59, 59, 999);
  CalibrateClock();
  EXPECT_EQ(DayMilliseconds(), 86'399'999u);  // the last millisecond of the day
  machine.platform().AdvanceClock(1);
  EXPECT_EQ(DayMilliseconds(), 0u);
}

TEST(DayMilliseconds, WrapsAtMidnightThroughTheModulo) {
  HeadlessMachine machine;
  // No CalibrateClock call is needed here: 23:59:59.000 reads 86,399,000, and a step of one day
  // plus 17 lands on 17.
  SetMachineTimeOfDay(machine.platform(), 23, 59, 59, 0);
  EXPECT_EQ(DayMilliseconds(), 86'399'000u);
  machine.platform().AdvanceClock(999);
  EXPECT_EQ(DayMilliseconds(), 86'399'999u);
  machine.platform().AdvanceClock(1);
  EXPECT_EQ(DayMilliseconds(), 0u);
  machine.platform().AdvanceClock(86'400'000u + 17);
  EXPECT_EQ(DayMilliseconds(), 17u);
}

TEST(SetMachineTimeOfDay, TheTimeBaseReadsExactlyTheTimeSet) {
  HeadlessMachine machine;
  struct Case {
    int hours, minutes, seconds, milliseconds;
  } cases[] = {{12, 0, 0, 30}, {0, 0, 0, 0}, {0, 0, 0, 999}, {23, 59, 59, 999}, {7, 8, 9, 10}};
  for (const Case& c : cases) {
    SetMachineTimeOfDay(machine.platform(), c.hours, c.minutes, c.seconds, c.milliseconds);
    // For 7:08:09.010, (7*60+8)*60+9 gives 25,689 seconds, so the expected value is 25,689,010.
    const std::uint32_t expected =
        static_cast<std::uint32_t>(((c.hours * 60 + c.minutes) * 60 + c.seconds) * 1000 + c.milliseconds);
    EXPECT_EQ(DayMilliseconds(), expected) << c.hours << ":" << c.minutes << ":" << c.seconds;
    // The calendar clock agrees: calibrating again changes nothing.
    CalibrateClock();
    EXPECT_EQ(DayMilliseconds(), expected);
  }
}

}  // namespace
}  // namespace terrivox
