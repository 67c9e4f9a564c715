#include "numbers/wait_seconds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>
#include <vector>

#include "frame/run_state.h"
#include "frame/runtime_errors.h"
#include "headless/headless_machine.h"
#include "support/eventually.h"

namespace terrivox {
namespace {

using Sleeps = std::vector<std::uint32_t>;

// Runs the wait on the program thread, where sleeps move the manual clock,
// and returns the sleeps it made.
Sleeps SleepsOfWait(double seconds) {
  HeadlessMachine machine;
  machine.Start([seconds] { WaitSeconds(seconds); });
  EXPECT_EQ(machine.RunUntilHalt(), Halt::Parked);
  EXPECT_FALSE(ErrorPending());
  return machine.platform().ProgramSleeps();
}

TEST(WaitSeconds, SleepsInNineMillisecondSlicesThenTheRest) {
  struct Case {
    double seconds;
    Sleeps sleeps;
  } cases[] = {
      {0, {}},
      {0.025, {9, 9, 7}},
      {0.009, {9}},
      {0.010, {9, 1}},
      {0.018, {9, 9}},
      {0.0005, {1}},  // a remainder below a millisecond still sleeps one
      {0.0195, {9, 9, 1}},
      {0.0185, {9, 9}},  // 9.5 ms left is cut to 9: the wait ends half a millisecond short
      {0.1, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(SleepsOfWait(c.seconds), c.sleeps) << c.seconds;
}

TEST(WaitSeconds, NegativeTooLongOrNanSecondsAreIllegal) {
  for (double seconds : {-1.0, -0.001, 2147483.648, std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()}) {
    HeadlessMachine machine;
    machine.Start([seconds] { WaitSeconds(seconds); });
    EXPECT_EQ(machine.RunUntilHalt(), Halt::Parked);
    EXPECT_EQ(PendingErrorNumber(), 5u) << seconds;
    EXPECT_TRUE(machine.platform().ProgramSleeps().empty()) << seconds;
  }
}

TEST(WaitSeconds, DoesNothingWhileAnErrorIsPending) {
  HeadlessMachine machine;
  RaiseError(kSubscriptOutOfRange);
  machine.Start([] { WaitSeconds(1); });
  EXPECT_EQ(machine.RunUntilHalt(), Halt::Parked);
  EXPECT_TRUE(machine.platform().ProgramSleeps().empty());
  EXPECT_TRUE(machine.platform().Dialogs().empty());
  EXPECT_EQ(PendingErrorNumber(), 9u);
}

TEST(WaitSeconds, TheStatementCheckAfterASliceParksTheProgramDuringShutdown) {
  HeadlessMachine machine;
  StopProgram.store(1);
  machine.Start([] { WaitSeconds(10); });
  EXPECT_EQ(machine.RunUntilHalt(), Halt::Parked);
  // Parked by the check that follows the first slice, not at the end of the wait.
  EXPECT_EQ(machine.platform().ProgramSleeps(), (Sleeps{9}));
  EXPECT_NE(ShutdownAcks.load() & kProgramThreadParked, 0u);
}

// The pause waits for a key: each of its 10 ms looks halts the headless
// program like a key wait. Passes `looks` of them.
void PassPauseLooks(HeadlessMachine& machine, int looks) {
  for (int look = 0; look < looks; ++look) {
    ASSERT_EQ(look == 0 ? machine.RunUntilHalt() : machine.ResumeUntilHalt(), Halt::AwaitingKey) << look;
  }
}

// Waits (for real, with a deadline) until the running program thread has
// slept `count` times in all.
void AwaitSleepCount(HeadlessPlatform& platform, std::uint64_t count) {
  ASSERT_TRUE(Eventually("the program thread's sleep number " + std::to_string(count),
                         [&] { return platform.ProgramSleepCount() >= count; }));
}

TEST(WaitSeconds, APauseHoldsTheWaitAtTheCheckAfterTheFirstSlice) {
  HeadlessMachine machine;
  Suspended.store(1);
  machine.Start([] { WaitSeconds(2'000'000); });
  PassPauseLooks(machine, 3);
  StopProgram.store(1);  // ends the hold by parking the program
  EXPECT_EQ(machine.ResumeUntilHalt(), Halt::Parked);
  EXPECT_EQ(machine.platform().ProgramSleeps(), (Sleeps{9, 10, 10, 10}));
}

TEST(WaitSeconds, TheTimeHeldByAPauseCountsTowardTheWait) {
  HeadlessMachine machine;
  Suspended.store(1);
  machine.Start([] { WaitSeconds(0.1); });
  PassPauseLooks(machine, 3);
  Suspended.store(0);
  EXPECT_EQ(machine.ResumeUntilHalt(), Halt::Parked);
  const Sleeps sleeps = machine.platform().ProgramSleeps();
  ASSERT_GE(sleeps.size(), 3u);
  EXPECT_EQ(sleeps[0], 9u);
  std::size_t held = 1;
  while (held < sleeps.size() && sleeps[held] == 10) ++held;
  const std::uint32_t heldMs = 10 * static_cast<std::uint32_t>(held - 1);
  ASSERT_GE(heldMs, 20u);
  std::uint32_t total = 0;
  for (std::uint32_t sleep : sleeps) total += sleep;
  // The wait ends as soon as 100 ms have passed in all, pause included.
  EXPECT_EQ(total, std::max(100u, 9 + heldMs));
  for (std::size_t i = held; i < sleeps.size(); ++i) EXPECT_LE(sleeps[i], 9u) << i;
}

TEST(WaitSeconds, AnErrorRaisedDuringTheWaitIsShownByTheNextCheck) {
  HeadlessMachine machine;
  HeadlessPlatform& platform = machine.platform();
  Suspended.store(1);
  machine.Start([] { WaitSeconds(2'000'000); });
  PassPauseLooks(machine, 2);
  RaiseError(kIllegalFunctionCall);
  Suspended.store(0);
  platform.Resume();
  ASSERT_TRUE(Eventually("the error's dialog", [&] { return !platform.Dialogs().empty(); }));
  // Answered Yes: the error is cleared and the wait goes on in 9 ms slices.
  AwaitSleepCount(platform, platform.ProgramSleepCount() + 3);
  StopProgram.store(1);
  EXPECT_EQ(machine.RunUntilHalt(), Halt::Parked);
  ASSERT_EQ(platform.Dialogs().size(), 1u);
  EXPECT_EQ(platform.Dialogs()[0].caption, "Unhandled Error #5");
  EXPECT_FALSE(ErrorPending());
  const Sleeps sleeps = platform.ProgramSleeps();
  EXPECT_EQ(sleeps.back(), 9u);
  EXPECT_EQ(sleeps[sleeps.size() - 2], 9u);
}

}  // namespace
}  // namespace terrivox
