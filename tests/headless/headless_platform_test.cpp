#include "headless/headless_platform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "headless/headless_machine.h"
#include "numbers/wait_seconds.h"
#include "platform/platform.h"
#include "platform/thread_unwind.h"
#include "support/eventually.h"

namespace terrivox {
namespace {

// However long the program sleeps, the record of its sleeps stays bounded;
// the count and the total cover them all.
TEST(HeadlessPlatform, KeepsBoundedRecordsOfSleeps) {
  HeadlessMachine machine;
  machine.Start([] { WaitSeconds(60); });  // 6666 slices of 9 ms and 6 ms
  ASSERT_EQ(machine.RunUntilHalt(), Halt::Parked);
  HeadlessPlatform& platform = machine.platform();
  EXPECT_EQ(platform.ProgramSleepCount(), 6667u);
  EXPECT_EQ(platform.ProgramSleptMilliseconds(), 60'000u);
  const std::vector<std::uint32_t> sleeps = platform.ProgramSleeps();
  ASSERT_EQ(sleeps.size(), HeadlessPlatform::kKeptSleeps);
  EXPECT_EQ(sleeps.back(), 6u);  // the last ones are kept
  EXPECT_EQ(sleeps.front(), 9u);
}

TEST(HeadlessPlatform, KeepsTheLastDialogs) {
  HeadlessMachine machine;
  HeadlessPlatform& platform = machine.platform();
  for (int box = 1; box <= 300; ++box) platform.ShowMessageBox("Alert", std::to_string(box), DialogButtons::Ok);
  const auto dialogs = platform.Dialogs();
  ASSERT_EQ(dialogs.size(), HeadlessPlatform::kKeptDialogs);
  EXPECT_EQ(dialogs.front().text, "45");
  EXPECT_EQ(dialogs.back().text, "300");
}

TEST(HeadlessPlatform, ASpentSleepBudgetUnwindsTheProgramThread) {
  HeadlessMachine machine;
  machine.AdoptCallingThread();
  HeadlessPlatform& platform = machine.platform();
  platform.SetSleepBudget(100);
  try {
    WaitSeconds(1);
    FAIL() << "the wait was not stopped";
  } catch (const ThreadUnwind& unwind) {
    EXPECT_EQ(unwind.reason, ThreadUnwind::Reason::Teardown);
  }
  // Slices of 9 ms up to the first beyond the budget.
  EXPECT_EQ(platform.ProgramSleptMilliseconds(), 108u);
}

// A program thread that only sleeps never halts: the wait for a halt says
// so by name, and the machine's teardown ends the thread at its next sleep.
TEST(HeadlessPlatform, TeardownEndsAProgramThreadThatNeverHalts) {
  std::optional<HeadlessMachine> machine(std::in_place);
  machine->Start([] {
    for (;;) SleepMilliseconds(10);
  });
  const Halt halt = machine->RunUntilHalt(0);
  EXPECT_EQ(halt, Halt::Running);
  EXPECT_EQ(::testing::PrintToString(halt), "Running (no halt before the deadline)");
  EXPECT_EQ(::testing::PrintToString(Halt::AwaitingKey), "AwaitingKey");
  const HangWatch watch("the torn-down machine's program thread to end");
  machine.reset();
}

}  // namespace
}  // namespace terrivox
