/*
 * Chooses the frame the window shows from the slots, under the same lock as the builder's claim of
 * a slot.
 */
#include "display/frame_slots.h"

namespace terrivox {

MachineRecord<FrameSlotsState> FrameSlotsRecord;

FrameSlot* ChooseShownFrame(bool* changed) {
  std::lock_guard<std::mutex> guard(FrameSlotLock);
  FrameSlot* shown = nullptr;
  for (FrameSlot& slot : FrameSlots) {
    if (slot.state.load(std::memory_order_relaxed) == kSlotShown) shown = &slot;
  }
  // With nothing shown, order 0 lets any ready slot qualify, since built orders start at 1.
  const std::uint64_t shownOrder = shown != nullptr ? shown->order : 0;
  FrameSlot* newest = nullptr;
  for (FrameSlot& slot : FrameSlots) {
    if (slot.state.load(std::memory_order_acquire) == kSlotReady && slot.order > shownOrder &&
        (newest == nullptr || slot.order > newest->order)) {
      newest = &slot;
    }
  }
  // Without a newer ready frame the shown one stays, changed is false, and no slot is freed.
  if (newest == nullptr) newest = shown;
  *changed = newest != shown;
  if (*changed) {
    for (FrameSlot& slot : FrameSlots) {
      const std::int32_t state = slot.state.load(std::memory_order_relaxed);
      // Older ready frames will never be shown now, so they are freed together with the old shown
      // slot.
      if (slot.order < newest->order && (state == kSlotShown || state == kSlotReady)) {
        slot.state.store(kSlotFree, std::memory_order_release);
      }
    }
    newest->state.store(kSlotShown, std::memory_order_relaxed);
  }
  return newest;
}

}  // namespace terrivox
