#pragma once
// BuildFrame: turns the visible page into a 32-bit frame in a frame slot,
// on the presentation thread, skipping pages that have not changed.

#include <atomic>
#include <cstdint>

#include "screen/frame_handshake.h"

namespace terrivox {

// Set by SetFullScreen and the Alt+Enter cycle: the next build skips the
// unchanged-page test.
extern std::atomic<std::int32_t> ForceFrame;

void BuildFrame();

// Forgets the snapshot and the frame order (for a fresh machine).
void ResetFrameBuilder();

}  // namespace terrivox
