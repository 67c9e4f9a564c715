#include "display/frame_slots.h"

namespace terrivox {

FrameSlot FrameSlots[kFrameSlotCount];
std::mutex FrameSlotLock;
std::atomic<std::uint64_t> LatestBuiltOrder{0};
std::atomic<std::uint64_t> LastDrawnOrder{0};

void ResetFrameSlots() {
  std::lock_guard<std::mutex> guard(FrameSlotLock);
  for (FrameSlot& slot : FrameSlots) {
    delete[] slot.pixels;
    slot.pixels = nullptr;
    slot.state.store(kSlotFree);
    slot.order = 0;
    slot.width = slot.height = slot.capacity = 0;
  }
  LatestBuiltOrder.store(0);
  LastDrawnOrder.store(0);
}

}  // namespace terrivox
