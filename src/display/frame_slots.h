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
extern FrameSlot FrameSlots[kFrameSlotCount];
extern std::mutex FrameSlotLock;  // around the state changes of both sides

// The order of the last frame BuildFrame made ready (an unchanged page
// leaves it), and its value when the window was last drawn.
extern std::atomic<std::uint64_t> LatestBuiltOrder;
extern std::atomic<std::uint64_t> LastDrawnOrder;

// The redraw's choice: the newest ready frame newer than the shown one
// becomes shown, and every older shown or ready slot is freed. Returns the
// shown slot (null when nothing has been built yet) and whether it changed.
FrameSlot* ChooseShownFrame(bool* changed);

// Marks every slot free, order 0, no buffer, size 0 × 0.
void ResetFrameSlots();

}  // namespace terrivox
