#include "frame/presentation_wake.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include "display/read_keys.h"
#include "display/key_down_up.h"
#include "frame/run_state.h"
#include "headless/headless_machine.h"
#include "support/eventually.h"

namespace terrivox {
namespace {

constexpr std::uint32_t kLongPeriod = 600'000;  // never reached in a test

// The presentation thread's wait on a thread of its own.
std::future<void> AwaitPassOnAThread(std::optional<std::uint32_t> milliseconds, std::uint32_t period) {
  return std::async(std::launch::async, [=] { AwaitPresentationPass(milliseconds, period); });
}

bool Returned(std::future<void>& wait) {
  return wait.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void AskForPassesUntilReturned(std::future<void>& wait) {
  // A wait that is wrongly still blocked ends here, so that the thread ends
  // before the test does.
  while (!Returned(wait)) {
    WakePresentation(PresentationWake::kPass);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(AwaitPresentationPass, APassAskedForBeforeTheWaitEndsItAtOnceAndIsTakenBack) {
  AwaitPresentationPass(0, kLongPeriod);  // takes back whatever earlier tests asked for
  WakePresentation(PresentationWake::kPass);
  AwaitPresentationPass(std::nullopt, kLongPeriod);  // would block for good without the wake
  auto wait = AwaitPassOnAThread(std::nullopt, kLongPeriod);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(Returned(wait)) << "the wake was used twice";
  WakePresentation(PresentationWake::kPass);
  EXPECT_TRUE(Eventually("the wait to end on the wake", [&] { return Returned(wait); }));
  AskForPassesUntilReturned(wait);
}

TEST(AwaitPresentationPass, ATimedWaitEndsByItself) {
  AwaitPresentationPass(0, kLongPeriod);
  auto wait = AwaitPassOnAThread(5, kLongPeriod);
  EXPECT_TRUE(Eventually("the timed wait to end by itself", [&] { return Returned(wait); }));
  AskForPassesUntilReturned(wait);
}

// The program runs again: a pass comes one period later, not at once, and
// sooner when a pass is asked for.
TEST(AwaitPresentationPass, APeriodicWakeStartsTheTimerOfOnePeriod) {
  AwaitPresentationPass(0, kLongPeriod);
  auto longPeriod = AwaitPassOnAThread(std::nullopt, kLongPeriod);
  WakePresentation(PresentationWake::kPeriodic);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(Returned(longPeriod)) << "a periodic wake made a pass at once";
  WakePresentation(PresentationWake::kPass);
  EXPECT_TRUE(Eventually("the wait to end on the pass asked for", [&] { return Returned(longPeriod); }));
  AskForPassesUntilReturned(longPeriod);

  auto shortPeriod = AwaitPassOnAThread(std::nullopt, 5);
  WakePresentation(PresentationWake::kPeriodic);
  EXPECT_TRUE(
      Eventually("the wait to end one period after the periodic wake", [&] { return Returned(shortPeriod); }));
  AskForPassesUntilReturned(shortPeriod);
}

// The program's key wait asks for a pass at its start (the page it drew is
// complete) and for periodic passes at its end (it runs, and may draw).
TEST(PresentationWake, AKeyWaitAsksForAPassAndItsEndForPeriodicPasses) {
  HeadlessMachine machine;
  const std::uint64_t passes = PresentationWakeups(PresentationWake::kPass);
  const std::uint64_t periodic = PresentationWakeups(PresentationWake::kPeriodic);
  machine.Start([] { ReadKeys(1, 0, 0); });
  ASSERT_EQ(machine.RunUntilHalt(), Halt::AwaitingKey);
  EXPECT_EQ(ProgramKeyWaits.load() & 1, 1u);
  EXPECT_EQ(PresentationWakeups(PresentationWake::kPass), passes + 1);
  EXPECT_EQ(PresentationWakeups(PresentationWake::kPeriodic), periodic);
  KeyDown('a');
  KeyUp('a');
  ASSERT_EQ(machine.ResumeUntilHalt(), Halt::Parked);
  EXPECT_EQ(PresentationWakeups(PresentationWake::kPeriodic), periodic + 1);
}

// The presentation thread acts on an end or close request at once.
TEST(PresentationWake, EndAndCloseRequestsAskForAPass) {
  HeadlessMachine machine;
  const std::uint64_t passes = PresentationWakeups(PresentationWake::kPass);
  RequestEnd();
  EXPECT_EQ(EndRequested.load(), 1);
  EXPECT_EQ(PresentationWakeups(PresentationWake::kPass), passes + 1);
  RequestClose();
  EXPECT_EQ(CloseRequests.load(), 1u);
  EXPECT_EQ(PresentationWakeups(PresentationWake::kPass), passes + 2);
}

}  // namespace
}  // namespace terrivox
