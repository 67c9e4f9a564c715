/*
 * Counts every wake request in a per-machine counter, then calls the window's waker once one is
 * installed. The waker pointer outlives a fresh machine.
 */
#include "display/window_wake.h"

#include <atomic>

#include "frame/machine_record.h"

namespace terrivox {

namespace {
struct WakeCount {
  std::atomic<std::uint64_t> wakeups{0};
};
MachineRecord<WakeCount> wakeCountRecord;
constexpr std::atomic<std::uint64_t>& wakeups = wakeCountRecord->wakeups;
// Plugged in by the window; outlives a fresh machine.
std::atomic<WindowWaker> installedWaker{nullptr};
}  // namespace

void WakeWindow() {
  wakeups.fetch_add(1, std::memory_order_relaxed);
  // Acquire pairs with the release in SetWindowWaker, so what was set up before installation is
  // visible to the call.
  const WindowWaker waker = installedWaker.load(std::memory_order_acquire);
  if (waker != nullptr) waker();
}

std::uint64_t WindowWakeups() { return wakeups.load(std::memory_order_relaxed); }

void SetWindowWaker(WindowWaker waker) { installedWaker.store(waker, std::memory_order_release); }

}  // namespace terrivox
