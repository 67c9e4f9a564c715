#pragma once
// How the frame is presented: windowed, full screen stretched, or full
// screen with square pixels, optionally smoothed. The program thread asks
// with SetFullScreen, Alt+Enter cycles with CycleFullScreen; the window
// thread carries the request out at a later redraw.

#include <atomic>
#include <cstdint>

#include "frame/machine_record.h"

namespace terrivox {

constexpr std::int32_t kWindowed = 0;
constexpr std::int32_t kFullScreenStretched = 1;
constexpr std::int32_t kFullScreenSquarePixels = 2;
constexpr std::int32_t kNoRequest = -1;

struct PresentationCells {
  std::atomic<std::int32_t> fullScreenMode{kWindowed};      // presentation in force
  std::atomic<std::int32_t> fullScreenRequest{kNoRequest};  // pending change, -1 none
  std::atomic<std::int32_t> smoothScaling{0};               // linear filtering in full screen
};
extern MachineRecord<PresentationCells> PresentationRecord;

inline constexpr std::atomic<std::int32_t>& FullScreenMode = PresentationRecord->fullScreenMode;
inline constexpr std::atomic<std::int32_t>& FullScreenRequest = PresentationRecord->fullScreenRequest;
inline constexpr std::atomic<std::int32_t>& SmoothScaling = PresentationRecord->smoothScaling;

// method: 0 none given (stretched), 1 off, 2 stretch, 3 square pixels,
// 4 off; flags bit 0: smooth. Does not wait for the change.
void SetFullScreen(std::int32_t method, std::int32_t flags);

// Alt+Enter: windowed → stretched → stretched smooth → square pixels →
// square pixels smooth → windowed.
void CycleFullScreen();

}  // namespace terrivox
