#include "display/window_wake.h"

#include <GL/glx.h>

#include <atomic>

#include "platform/x11_window_wake.h"

namespace terrivox {

namespace {
std::atomic<std::uint64_t> wakeups{0};
}  // namespace

void WakeWindow() {
  wakeups.fetch_add(1, std::memory_order_relaxed);
  WakeX11Window();
}

std::uint64_t WindowWakeups() { return wakeups.load(std::memory_order_relaxed); }

bool StartWindowWake() {
  // The window thread's current drawable is the game window's X window.
  const GLXDrawable window = glXGetCurrentDrawable();
  return window != 0 && StartX11WindowWake(static_cast<unsigned long>(window));
}

void StopWindowWake() { StopX11WindowWake(); }

}  // namespace terrivox
