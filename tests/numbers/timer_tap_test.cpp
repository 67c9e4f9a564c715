/*
 * Tests the timer hooks. A read tap gets the millisecond time of day each time TimerSeconds reads
 * it. A source supplies that time in place of the machine clock when it answers true with a value
 * inside the day. The statics below are shared by the hooks and the tests. SetUp resets them and
 * sets the clock to 10:00, and TearDown uninstalls both hooks so that later tests see the plain
 * day clock.
 */
#include "numbers/timer_tap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "headless/headless_machine.h"
#include "headless/machine_clock.h"
#include "numbers/timer_seconds.h"

namespace terrivox {
namespace {

// What the source answers and what the tap saw; plain statics, as the hooks
// take plain functions.
bool sourceAnswers = true;
std::uint32_t suppliedMilliseconds = 0;
std::vector<std::uint32_t> readings;

bool Supply(std::uint32_t* milliseconds) {
  *milliseconds = suppliedMilliseconds;
  return sourceAnswers;
}

void Note(std::uint32_t milliseconds) { readings.push_back(milliseconds); }

class TimerTap : public ::testing::Test {
 protected:
  void SetUp() override {
    sourceAnswers = true;
    readings.clear();
    // 10:00:00 is 36,000,000 ms, the reading expected whenever the day clock answers.
    SetMachineTimeOfDay(machine_.platform(), 10, 0, 0, 0);
  }
  void TearDown() override {
    InstallTimerSource(nullptr);
    InstallTimerReadTap(nullptr);
  }
  HeadlessMachine machine_;
};

TEST_F(TimerTap, TheTapSeesEachReadingOfTheDayClockInOrder) {
  InstallTimerReadTap(Note);
  TimerSeconds(0, 0);
  machine_.platform().AdvanceClock(1234);
  TimerSeconds(0.001, kAccuracyGiven);
  EXPECT_EQ(readings, (std::vector<std::uint32_t>{36'000'000, 36'001'234}));
}

TEST_F(TimerTap, TheSourceSuppliesTheTimeOfDayTheTimerReads) {
  InstallTimerSource(Supply);
  InstallTimerReadTap(Note);
  suppliedMilliseconds = 43'200'030;  // 12:00:00.030, whatever the clock says
  EXPECT_EQ(TimerSeconds(0, 0), 43200.0546875);
  EXPECT_EQ(readings, std::vector<std::uint32_t>{43'200'030});
}

TEST_F(TimerTap, TheDayClockAnswersWhenTheSourceDoesNotOrAnswersOutsideTheDay) {
  InstallTimerSource(Supply);
  InstallTimerReadTap(Note);
  sourceAnswers = false;
  suppliedMilliseconds = 1;
  TimerSeconds(0, 0);
  sourceAnswers = true;
  // 86,400,000 ms is a full day, outside the day's range, so the day clock answers although the
  // source returned true.
  suppliedMilliseconds = 86'400'000;
  TimerSeconds(0, 0);
  EXPECT_EQ(readings, (std::vector<std::uint32_t>{36'000'000, 36'000'000}));
}

TEST_F(TimerTap, NothingInstalledLeavesTheTimerOnTheDayClock) {
  EXPECT_EQ(TimerDayMilliseconds(), 36'000'000u);
  EXPECT_EQ(TimerSeconds(0.001, kAccuracyGiven), 36000.0);
  EXPECT_TRUE(readings.empty());
}

}  // namespace
}  // namespace terrivox
