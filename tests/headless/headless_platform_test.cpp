#include "headless/headless_platform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "headless/headless_machine.h"
#include "numbers/wait_seconds.h"
#include "platform/thread_unwind.h"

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

}  // namespace
}  // namespace terrivox
