/*
 * Defines the shared LowMemory bytes and zeroes them one cell at a time.
 */
#include "display/low_memory.h"

namespace terrivox {

std::atomic<std::uint8_t> LowMemory[kLowMemorySize];

void ClearLowMemory() {
  for (std::atomic<std::uint8_t>& cell : LowMemory) cell.store(0, std::memory_order_relaxed);
}

}  // namespace terrivox
