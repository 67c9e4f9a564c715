#pragma once
// What the screen and the frame builder share: the mode-change handshake, by
// which the program thread holds the builder off the pages while it replaces
// them, and the flag that makes the next build convert the page afresh.

#include <atomic>
#include <cstdint>

#include "frame/machine_record.h"

namespace terrivox {

// 0 idle, 1 requested by the program thread, 2 acknowledged by the builder.
constexpr std::int32_t kModeChangeIdle = 0;
constexpr std::int32_t kModeChangeRequested = 1;
constexpr std::int32_t kModeChangeAcknowledged = 2;

struct FrameHandshakeCells {
  std::atomic<std::int32_t> modeChangeRequest{kModeChangeIdle};
  std::atomic<std::int32_t> haveFrame{0};
};
extern MachineRecord<FrameHandshakeCells> FrameHandshakeRecord;

inline constexpr std::atomic<std::int32_t>& ModeChangeRequest = FrameHandshakeRecord->modeChangeRequest;

// 0 until a frame has been built; SetScreenMode and SetFont clear it so the
// next build converts the page even if it compares equal.
inline constexpr std::atomic<std::int32_t>& HaveFrame = FrameHandshakeRecord->haveFrame;

}  // namespace terrivox
