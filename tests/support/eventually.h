#pragma once
// Waiting in a test for an effect that another thread or the X server brings
// about a moment later.

#include <chrono>
#include <functional>
#include <thread>

namespace terrivox {

// Whether the condition came true; the 10 s deadline only keeps a broken
// implementation from hanging the suite.
inline bool Eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace terrivox
