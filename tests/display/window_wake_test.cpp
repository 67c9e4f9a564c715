/*
 * Tests that WakeWindow counts every call in WindowWakeups and calls the installed waker only
 * while one is set.
 */
#include "display/window_wake.h"

#include <gtest/gtest.h>

#include <atomic>

namespace terrivox {
namespace {

std::atomic<int> wakesSeen{0};
void CountWake() { wakesSeen.fetch_add(1); }

TEST(WindowWake, ReachesTheInstalledWakerAndIsCountedWithoutOne) {
  wakesSeen.store(0);
  // Counting from a baseline keeps the check independent of wakes made earlier in the process.
  const std::uint64_t before = WindowWakeups();
  WakeWindow();  // no waker: only counted
  SetWindowWaker(CountWake);
  WakeWindow();
  WakeWindow();
  SetWindowWaker(nullptr);
  WakeWindow();
  EXPECT_EQ(wakesSeen.load(), 2);
  EXPECT_EQ(WindowWakeups() - before, 4u);
}

}  // namespace
}  // namespace terrivox
