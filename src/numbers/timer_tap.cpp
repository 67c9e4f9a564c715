#include "numbers/timer_tap.h"

#include <atomic>

#include "numbers/day_clock.h"

namespace terrivox {

namespace {
// Plugged in by the machine's owner: they outlive a fresh machine, like the
// platform.
std::atomic<TimerSource> timerSource{nullptr};
std::atomic<TimerReadTap> timerReadTap{nullptr};

constexpr std::uint32_t kMillisecondsPerDay = 86'400'000;
}  // namespace

void InstallTimerSource(TimerSource source) { timerSource.store(source, std::memory_order_release); }

void InstallTimerReadTap(TimerReadTap tap) { timerReadTap.store(tap, std::memory_order_release); }

std::uint32_t TimerDayMilliseconds() {
  std::uint32_t milliseconds = 0;
  // Acquire: whatever the installer set up before installing is visible here.
  const TimerSource source = timerSource.load(std::memory_order_acquire);
  if (source == nullptr || !source(&milliseconds) || milliseconds >= kMillisecondsPerDay) {
    milliseconds = DayMilliseconds();
  }
  const TimerReadTap tap = timerReadTap.load(std::memory_order_acquire);
  if (tap != nullptr) tap(milliseconds);
  return milliseconds;
}

}  // namespace terrivox
