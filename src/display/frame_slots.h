#pragma once
// The three frame slots through which the presentation thread hands 32-bit
// frames to the window thread.
//
// Each state change is one store; a short lock keeps the builder's claim of
// an unseen frame and the redraw's choice of the newest frame apart, so that
// no slot is at once reclaimed for writing and shown.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "frame/machine_record.h"

namespace terrivox {

enum FrameSlotState : std::int32_t { kSlotFree = 1, kSlotWriting = 2, kSlotReady = 3, kSlotShown = 4 };

struct FrameSlot {
  std::atomic<std::int32_t> state{kSlotFree};
  std::uint64_t order = 0;
  std::uint32_t* pixels = nullptr;  // 0xAARRGGBB, row-major, top row first
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t capacity = 0;  // bytes; the buffer only grows
};

constexpr int kFrameSlotCount = 3;

// The module's record; a reset frees the slots' buffers.
struct FrameSlotsState {
  FrameSlotsState() = default;
  FrameSlotsState(const FrameSlotsState&) = delete;
  FrameSlotsState& operator=(const FrameSlotsState&) = delete;
  ~FrameSlotsState() {
    for (FrameSlot& slot : slots) delete[] slot.pixels;
  }

  FrameSlot slots[kFrameSlotCount];
  std::mutex lock;
  std::atomic<std::uint64_t> latestBuiltOrder{0};
  std::atomic<std::uint64_t> lastDrawnOrder{0};
};
extern MachineRecord<FrameSlotsState> FrameSlotsRecord;

inline constexpr FrameSlot (&FrameSlots)[kFrameSlotCount] = FrameSlotsRecord->slots;
inline constexpr std::mutex& FrameSlotLock = FrameSlotsRecord->lock;  // around the state changes of both sides

// The order of the last frame BuildFrame made ready (an unchanged page
// leaves it), and its value when the window was last drawn.
inline constexpr std::atomic<std::uint64_t>& LatestBuiltOrder = FrameSlotsRecord->latestBuiltOrder;
inline constexpr std::atomic<std::uint64_t>& LastDrawnOrder = FrameSlotsRecord->lastDrawnOrder;

// The redraw's choice: the newest ready frame newer than the shown one
// becomes shown, and every older shown or ready slot is freed. Returns the
// shown slot (null when nothing has been built yet) and whether it changed.
FrameSlot* ChooseShownFrame(bool* changed);

}  // namespace terrivox
