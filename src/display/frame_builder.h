#pragma once
// BuildFrame: turns the visible page into a 32-bit frame in a frame slot,
// on the presentation thread, skipping pages that have not changed.

#include <atomic>
#include <cstdint>
#include <vector>

#include "frame/machine_record.h"
#include "screen/frame_handshake.h"

namespace terrivox {

// The module's record.
struct FrameBuilderState {
  // Set by SetFullScreen and the Alt+Enter cycle: the next build skips the
  // unchanged-page test.
  std::atomic<std::int32_t> forceFrame{0};

  // Presentation thread only.
  std::uint64_t nextFrameOrder = 1;
  // The program's key wait (odd ProgramKeyWaits) in which the snapshot was
  // last compared with the page or taken; 0 when that was not in a wait.
  std::uint32_t lookedInWait = 0;
  std::vector<std::uint8_t> snapshot;
  std::uint32_t palette[256] = {};
};
extern MachineRecord<FrameBuilderState> FrameBuilderRecord;

inline constexpr std::atomic<std::int32_t>& ForceFrame = FrameBuilderRecord->forceFrame;

void BuildFrame();

}  // namespace terrivox
