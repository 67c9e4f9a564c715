#include "display/frame_builder.h"

#include <cstring>
#include <vector>

#include "display/frame_slots.h"
#include "display/window_wake.h"
#include "frame/run_state.h"
#include "platform/platform.h"
#include "screen/screen_image.h"
#include "screen/screen_mode.h"

namespace terrivox {

MachineRecord<FrameBuilderState> FrameBuilderRecord;

namespace {

constexpr FrameBuilderState& builder = *FrameBuilderRecord;

// The start-up text page is shown as its cells times the 8 × 16 cell size.
constexpr int kTextCellWidth = 8;
constexpr int kTextCellHeight = 16;

void AnswerModeChange() {
  std::int32_t expected = kModeChangeRequested;
  if (ModeChangeRequest.compare_exchange_strong(expected, kModeChangeAcknowledged, std::memory_order_acq_rel)) {
    YieldProcessor();
  }
}

// Claims a slot for writing: the oldest unseen frame, or better the last
// free slot. Null when every slot is taken.
FrameSlot* ClaimSlot() {
  std::lock_guard<std::mutex> guard(FrameSlotLock);
  FrameSlot* chosen = nullptr;
  for (FrameSlot& slot : FrameSlots) {
    if (slot.state.load(std::memory_order_relaxed) == kSlotReady &&
        (chosen == nullptr || slot.order < chosen->order)) {
      chosen = &slot;
    }
  }
  for (FrameSlot& slot : FrameSlots) {
    if (slot.state.load(std::memory_order_relaxed) == kSlotFree) chosen = &slot;
  }
  if (chosen == nullptr) return nullptr;
  chosen->state.store(kSlotWriting, std::memory_order_relaxed);
  chosen->order = builder.nextFrameOrder++;
  return chosen;
}

bool PageEqualsSnapshot(const ScreenImage& page, std::size_t bytes, int colours) {
  const std::uint8_t* snapshot = builder.snapshot.data();
  for (std::size_t index = 0; index < bytes; ++index) {
    if (LoadByte(page.pixels[index]) != snapshot[index]) return false;
  }
  return std::memcmp(page.palette, builder.palette, sizeof(std::uint32_t) * colours) == 0;
}

void EnsureCapacity(FrameSlot& slot, std::int32_t width, std::int32_t height) {
  const std::int32_t bytes = width * height * 4;
  if (slot.capacity < bytes) {
    delete[] slot.pixels;
    slot.pixels = new std::uint32_t[static_cast<std::size_t>(width) * height];
    slot.capacity = bytes;
  }
  slot.width = width;
  slot.height = height;
}

}  // namespace

void BuildFrame() {
  AnswerModeChange();
  if (ModeChangeRequest.load(std::memory_order_acquire) == kModeChangeIdle) {
    const ScreenImage* page = VisiblePage();
    FrameSlot* slot = page != nullptr ? ClaimSlot() : nullptr;
    if (page != nullptr && slot == nullptr) {
      ThePlatform().ShowMessageBox("Alert", "Software frame buffer: Failed to find available frame",
                                   DialogButtons::Ok);
      return;
    }
    if (slot != nullptr) {
      const bool text = page->isText != 0;
      const std::int32_t width = text ? page->width * kTextCellWidth : page->width;
      const std::int32_t height = text ? page->height * kTextCellHeight : page->height;
      const int colours = text ? 16 : 1 << page->bitsPerPixel;
      const std::size_t bytes = static_cast<std::size_t>(page->width) * page->height * page->bytesPerPixel;
      // Acquire: while the count is odd, everything the program drew before
      // its key wait is seen here, and nothing changes the page until the
      // count moves on.
      const std::uint32_t waits = ProgramKeyWaits.load(std::memory_order_acquire);
      const bool stillSinceLastLook = (waits & 1) != 0 && waits == builder.lookedInWait;
      bool unchanged = false;
      if (builder.snapshot.size() != bytes) {
        builder.snapshot.assign(bytes, 0);
      } else {
        unchanged = ForceFrame.load(std::memory_order_relaxed) == 0 &&
                    HaveFrame.load(std::memory_order_relaxed) == 1 &&
                    (stillSinceLastLook || PageEqualsSnapshot(*page, bytes, colours));
      }
      builder.lookedInWait = (waits & 1) != 0 ? waits : 0;
      if (unchanged) {
        // Nothing new for the window: LatestBuiltOrder stays, so the window
        // is not drawn again.
        slot->state.store(kSlotFree, std::memory_order_release);
      } else {
        EnsureCapacity(*slot, width, height);
        for (std::size_t index = 0; index < bytes; ++index)
          builder.snapshot[index] = LoadByte(page->pixels[index]);
        std::memcpy(builder.palette, page->palette, sizeof(std::uint32_t) * colours);
        const std::size_t framePixels = static_cast<std::size_t>(width) * height;
        if (text) {
          // The start-up text page holds blank cells only: its frame is colour 0.
          for (std::size_t index = 0; index < framePixels; ++index) slot->pixels[index] = builder.palette[0];
        } else {
          for (std::size_t index = 0; index < framePixels; ++index) {
            slot->pixels[index] = builder.palette[builder.snapshot[index]];
          }
        }
        ForceFrame.store(0, std::memory_order_relaxed);
        HaveFrame.store(1, std::memory_order_relaxed);
        LatestBuiltOrder.store(slot->order, std::memory_order_release);
        slot->state.store(kSlotReady, std::memory_order_release);
        // While paused the window keeps its picture; the key that ends the
        // pause wakes it.
        if ((Suspended.load(std::memory_order_relaxed) & 1) == 0) WakeWindow();
      }
    }
  }
  AnswerModeChange();
}

}  // namespace terrivox
