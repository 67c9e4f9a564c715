#include "host/desktop_platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "support/eventually.h"

namespace terrivox {
namespace {

// Runs a key wait on a thread of its own; a wait still blocked at the
// deadline is woken until it ends, so that a missed wake fails the test
// instead of hanging it.
class KeyWait {
 public:
  explicit KeyWait(DesktopPlatform& platform)
      : platform_(platform),
        done_(std::async(std::launch::async, [&platform] { platform.SleepAwaitingKey(10); })) {}
  ~KeyWait() {
    const HangWatch watch("a woken key wait to end");
    while (done_.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
      platform_.WakeProgramThread();
  }
  bool EndsBeforeTheDeadline() { return done_.wait_for(std::chrono::seconds(10)) == std::future_status::ready; }

 private:
  DesktopPlatform& platform_;
  std::future<void> done_;
};

TEST(DesktopKeyWait, AWakeBeforeTheWaitEndsIt) {
  DesktopPlatform platform;
  platform.WakeProgramThread();
  KeyWait wait(platform);
  EXPECT_TRUE(wait.EndsBeforeTheDeadline());
}

TEST(DesktopKeyWait, AWakeFromAnotherThreadEndsIt) {
  DesktopPlatform platform;
  KeyWait wait(platform);
  platform.WakeProgramThread();
  EXPECT_TRUE(wait.EndsBeforeTheDeadline());
}

// Waits and wakes in turn on two threads, many times over: every wake ends
// exactly one wait, whether it comes before the wait or while it blocks.
TEST(DesktopKeyWait, EveryRoundOfWaitAndWakeEnds) {
  DesktopPlatform platform;
  constexpr std::uint32_t kRounds = 20'000;
  std::atomic<std::uint32_t> waitsEnded{0};
  auto waiter = std::async(std::launch::async, [&] {
    for (std::uint32_t round = 0; round < kRounds; ++round) {
      platform.SleepAwaitingKey(10);
      waitsEnded.store(round + 1, std::memory_order_release);
    }
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool intime = true;
  for (std::uint32_t round = 0; round < kRounds && intime; ++round) {
    platform.WakeProgramThread();
    // The next wake only after this one has ended its wait: a wake that is
    // lost leaves the waiter blocked and this loop at its deadline.
    while (waitsEnded.load(std::memory_order_acquire) == round) {
      if (std::chrono::steady_clock::now() > deadline) {
        intime = false;
        break;
      }
      std::this_thread::yield();
    }
  }
  {
    const HangWatch watch("the woken waiter to end");
    while (waiter.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
      platform.WakeProgramThread();
  }
  EXPECT_TRUE(intime) << "a wake was lost after " << waitsEnded.load() << " rounds";
  EXPECT_EQ(waitsEnded.load(), kRounds);
}

}  // namespace
}  // namespace terrivox
