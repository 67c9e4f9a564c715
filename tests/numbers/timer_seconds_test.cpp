#include "numbers/timer_seconds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "frame/runtime_errors.h"
#include "headless/headless_machine.h"
#include "headless/machine_clock.h"

namespace terrivox {
namespace {

TEST(TimerSeconds, StepsOfOneEighteenPointTwoShownAsASingle) {
  HeadlessMachine machine;
  SetMachineTimeOfDay(machine.platform(), 12, 0, 0, 30);
  // 43200.03 s x 18.2 = 786240.546 -> 786241 steps -> 43200.054945... -> single.
  EXPECT_EQ(TimerSeconds(0, 0), 43200.0546875);
  EXPECT_FALSE(ErrorPending());
}

TEST(TimerSeconds, ReachesTheFullDayJustBeforeMidnightThenZero) {
  HeadlessMachine machine;
  SetMachineTimeOfDay(machine.platform(), 23, 59, 59, 999);
  EXPECT_EQ(TimerSeconds(0, 0), 86400.0);  // 1572480 steps
  machine.platform().AdvanceClock(3);
  EXPECT_EQ(TimerSeconds(0, 0), 0.0);
}

TEST(TimerSeconds, MovesOnlyAtStepBoundaries) {
  HeadlessMachine machine;
  SetMachineTimeOfDay(machine.platform(), 0, 0, 1, 0);
  // 1 s = 18.2 steps -> 18 steps = 0.98901... s; the 19th step begins at 1.01648 s.
  EXPECT_EQ(TimerSeconds(0, 0), static_cast<double>(static_cast<float>(18 / 18.2)));
  machine.platform().AdvanceClock(16);
  EXPECT_EQ(TimerSeconds(0, 0), static_cast<double>(static_cast<float>(18 / 18.2)));
  machine.platform().AdvanceClock(27);  // 1.043 s: 18.98 steps
  EXPECT_EQ(TimerSeconds(0, 0), static_cast<double>(static_cast<float>(19 / 18.2)));
}

TEST(TimerSeconds, WithAccuracyReturnsTheDoubleInThoseSteps) {
  HeadlessMachine machine;
  SetMachineTimeOfDay(machine.platform(), 12, 0, 0, 30);
  EXPECT_EQ(TimerSeconds(0.001, kAccuracyGiven), 43200.03);
  EXPECT_EQ(TimerSeconds(0.5, kAccuracyGiven), 43200.0);
  EXPECT_EQ(TimerSeconds(0.02, kAccuracyGiven), 43200.04);  // 2160001.5 steps, ties to even
  SetMachineTimeOfDay(machine.platform(), 23, 59, 59, 999);
  EXPECT_EQ(TimerSeconds(0.001, kAccuracyGiven), 86399.999);  // not cut to a single
  EXPECT_FALSE(ErrorPending());
}

TEST(TimerSeconds, AccuracyOfZeroOrBelowIsIllegal) {
  for (double accuracy : {0.0, -0.0, -1.0}) {
    HeadlessMachine machine;
    SetMachineTimeOfDay(machine.platform(), 12, 0, 0, 30);
    EXPECT_EQ(TimerSeconds(accuracy, kAccuracyGiven), 0.0) << accuracy;
    EXPECT_EQ(PendingErrorNumber(), 5u) << accuracy;
  }
}

// An accuracy that is not a number, or so fine that a day's steps would not
// fit 63 bits, has no step count: error 5, not NaN or a wrapped count.
TEST(TimerSeconds, AccuracyWithoutAStepCountIsIllegal) {
  const double finest = 86400.0 / 9223372036854775808.0;  // about 9.37e-15 s
  for (double accuracy : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          1e-300, std::numeric_limits<double>::denorm_min(), 9e-15, std::nextafter(finest, 0.0)}) {
    HeadlessMachine machine;
    SetMachineTimeOfDay(machine.platform(), 23, 59, 59, 999);
    EXPECT_EQ(TimerSeconds(accuracy, kAccuracyGiven), 0.0) << accuracy;
    EXPECT_EQ(PendingErrorNumber(), 5u) << accuracy;
  }
  // The finest accuracy that still counts a whole day, and the coarsest.
  HeadlessMachine machine;
  SetMachineTimeOfDay(machine.platform(), 23, 59, 59, 999);
  EXPECT_NEAR(TimerSeconds(finest, kAccuracyGiven), 86399.999, 1e-9);
  EXPECT_EQ(TimerSeconds(std::numeric_limits<double>::max(), kAccuracyGiven), 0.0);
  EXPECT_FALSE(ErrorPending());
}

TEST(TimerSeconds, ReturnsZeroWhileAnErrorIsPending) {
  HeadlessMachine machine;
  SetMachineTimeOfDay(machine.platform(), 12, 0, 0, 30);
  RaiseError(kSubscriptOutOfRange);
  EXPECT_EQ(TimerSeconds(0, 0), 0.0);
  EXPECT_EQ(TimerSeconds(0.001, kAccuracyGiven), 0.0);
  EXPECT_EQ(PendingErrorNumber(), 9u);
}

}  // namespace
}  // namespace terrivox
