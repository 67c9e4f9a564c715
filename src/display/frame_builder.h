#pragma once
// BuildFrame: turns the visible page into a 32-bit frame in a frame slot,
// on the presentation thread, skipping pages that have not changed.

#include <atomic>
#include <cstdint>

namespace terrivox {

// 0 until a frame has been built; SetScreenMode and SetFont clear it so the
// next build converts the page even if it compares equal.
extern std::atomic<std::int32_t> HaveFrame;
// Set by SetFullScreen and the Alt+Enter cycle: the next build skips the
// unchanged-page test.
extern std::atomic<std::int32_t> ForceFrame;

void BuildFrame();

// Forgets the snapshot and the frame order (for a fresh machine).
void ResetFrameBuilder();

}  // namespace terrivox
