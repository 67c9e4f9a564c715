#include "display/frame_slots.h"

namespace terrivox {

FrameSlot FrameSlots[kFrameSlotCount];
std::mutex FrameSlotLock;
std::atomic<std::uint64_t> LatestBuiltOrder{0};
std::atomic<std::uint64_t> LastDrawnOrder{0};

FrameSlot* ChooseShownFrame(bool* changed) {
  std::lock_guard<std::mutex> guard(FrameSlotLock);
  FrameSlot* shown = nullptr;
  for (FrameSlot& slot : FrameSlots) {
    if (slot.state.load(std::memory_order_relaxed) == kSlotShown) shown = &slot;
  }
  const std::uint64_t shownOrder = shown != nullptr ? shown->order : 0;
  FrameSlot* newest = nullptr;
  for (FrameSlot& slot : FrameSlots) {
    if (slot.state.load(std::memory_order_acquire) == kSlotReady && slot.order > shownOrder &&
        (newest == nullptr || slot.order > newest->order)) {
      newest = &slot;
    }
  }
  if (newest == nullptr) newest = shown;
  *changed = newest != shown;
  if (*changed) {
    for (FrameSlot& slot : FrameSlots) {
      const std::int32_t state = slot.state.load(std::memory_order_relaxed);
      if (slot.order < newest->order && (state == kSlotShown || state == kSlotReady)) {
        slot.state.store(kSlotFree, std::memory_order_release);
      }
    }
    newest->state.store(kSlotShown, std::memory_order_relaxed);
  }
  return newest;
}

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
