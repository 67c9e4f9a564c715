#include "display/presentation.h"

#include "display/frame_builder.h"
#include "frame/presentation_wake.h"

namespace terrivox {

MachineRecord<PresentationCells> PresentationRecord;

namespace {

// Asks the window for the presentation mode. Asking for the mode already in
// force withdraws a request still pending, so that the latest wish wins.
void RequestPresentation(std::int32_t mode) {
  const bool inForce = mode == FullScreenMode.load(std::memory_order_relaxed);
  FullScreenRequest.store(inForce ? kNoRequest : mode, std::memory_order_relaxed);
}

}  // namespace

void SetFullScreen(std::int32_t method, std::int32_t flags) {
  std::int32_t mode = kFullScreenStretched;  // methods 0 and 2
  if (method == 1 || method == 4) mode = kWindowed;
  if (method == 3) mode = kFullScreenSquarePixels;
  SmoothScaling.store(flags & 1, std::memory_order_relaxed);
  RequestPresentation(mode);
  ForceFrame.store(1, std::memory_order_relaxed);
}

void CycleFullScreen() {
  const std::int32_t request = FullScreenRequest.load(std::memory_order_relaxed);
  const std::int32_t from = request != kNoRequest ? request : FullScreenMode.load(std::memory_order_relaxed);
  const std::int32_t smooth = SmoothScaling.load(std::memory_order_relaxed);
  // Steps: 0 windowed; 1 stretched; 2 stretched smooth; 3 square; 4 square smooth.
  const std::int32_t step = from == kWindowed ? 0 : (from == kFullScreenStretched ? 1 : 3) + smooth;
  const std::int32_t next = (step + 1) % 5;
  static constexpr std::int32_t kModeOfStep[5] = {kWindowed, kFullScreenStretched, kFullScreenStretched,
                                                  kFullScreenSquarePixels, kFullScreenSquarePixels};
  static constexpr std::int32_t kSmoothOfStep[5] = {0, 0, 1, 0, 1};
  SmoothScaling.store(kSmoothOfStep[next], std::memory_order_relaxed);
  RequestPresentation(kModeOfStep[next]);
  ForceFrame.store(1, std::memory_order_relaxed);
  // The program may be waiting for a key: the frame is built now. (The
  // program's own SetFullScreen is served by the pass that shows what it
  // draws next.)
  WakePresentation(PresentationWake::kPass);
}

}  // namespace terrivox
