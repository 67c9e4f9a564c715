#include "frame/presentation_wake.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace terrivox {

namespace {

// Not a machine record: a waiting presentation thread may hold the lock
// across a fresh machine, and a wake asked for is never wrong to keep.
std::mutex wakeLock;
std::condition_variable woken;
std::uint32_t asked = 0;  // PresentationWake bits, guarded by wakeLock
std::atomic<std::uint64_t> passWakes{0};
std::atomic<std::uint64_t> periodicWakes{0};

using Clock = std::chrono::steady_clock;

}  // namespace

void WakePresentation(PresentationWake wake) {
  (wake == PresentationWake::kPass ? passWakes : periodicWakes).fetch_add(1, std::memory_order_relaxed);
  {
    const std::lock_guard<std::mutex> guard(wakeLock);
    asked |= static_cast<std::uint32_t>(wake);
  }
  woken.notify_one();
}

void AwaitPresentationPass(std::optional<std::uint32_t> milliseconds, std::uint32_t periodMilliseconds) {
  std::optional<Clock::time_point> due;
  if (milliseconds) due = Clock::now() + std::chrono::milliseconds(*milliseconds);
  std::unique_lock<std::mutex> guard(wakeLock);
  for (;;) {
    if ((asked & static_cast<std::uint32_t>(PresentationWake::kPass)) != 0) break;
    if ((asked & static_cast<std::uint32_t>(PresentationWake::kPeriodic)) != 0) {
      asked &= ~static_cast<std::uint32_t>(PresentationWake::kPeriodic);
      const Clock::time_point period = Clock::now() + std::chrono::milliseconds(periodMilliseconds);
      if (!due || period < *due) due = period;
    }
    if (!due) {
      woken.wait(guard);
    } else if (woken.wait_until(guard, *due) == std::cv_status::timeout) {
      break;
    }
  }
  asked = 0;
}

std::uint64_t PresentationWakeups(PresentationWake wake) {
  return (wake == PresentationWake::kPass ? passWakes : periodicWakes).load(std::memory_order_relaxed);
}

}  // namespace terrivox
