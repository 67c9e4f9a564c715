#pragma once
// How the frame is presented: windowed, full screen stretched, or full
// screen with square pixels, optionally smoothed. The program thread asks
// with SetFullScreen, Alt+Enter cycles with CycleFullScreen; the window
// thread carries the request out at a later redraw.

#include <atomic>
#include <cstdint>

namespace terrivox {

constexpr std::int32_t kWindowed = 0;
constexpr std::int32_t kFullScreenStretched = 1;
constexpr std::int32_t kFullScreenSquarePixels = 2;
constexpr std::int32_t kNoRequest = -1;

extern std::atomic<std::int32_t> FullScreenMode;     // presentation in force
extern std::atomic<std::int32_t> FullScreenRequest;  // pending change, -1 none
extern std::atomic<std::int32_t> SmoothScaling;      // linear filtering in full screen

// method: 0 none given (stretched), 1 off, 2 stretch, 3 square pixels,
// 4 off; flags bit 0: smooth. Does not wait for the change.
void SetFullScreen(std::int32_t method, std::int32_t flags);

// Alt+Enter: windowed → stretched → stretched smooth → square pixels →
// square pixels smooth → windowed.
void CycleFullScreen();

void ResetPresentation();

}  // namespace terrivox
