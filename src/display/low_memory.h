#pragma once
// LowMemory: the emulated first megabyte of a PC, addressed by segment × 16
// plus offset. It holds the keyboard buffer, the keyboard flag bytes, the
// timer tick count and the start-up text screen. Every byte is a relaxed
// atomic, since the window, presentation and program threads all touch it.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace terrivox {

constexpr std::size_t kLowMemorySize = 1'114'099;
constexpr std::size_t kTextScreenOffset = 753'664;  // 0xB8000
constexpr std::size_t kTextPageStride = 4'096;

extern std::atomic<std::uint8_t> LowMemory[kLowMemorySize];

// Zeroes the whole area and selects the default segment.
void ClearLowMemory();

inline std::uint8_t LowMemoryByte(std::size_t offset) {
  return LowMemory[offset].load(std::memory_order_relaxed);
}
inline void SetLowMemoryByte(std::size_t offset, std::uint8_t value) {
  LowMemory[offset].store(value, std::memory_order_relaxed);
}

}  // namespace terrivox
