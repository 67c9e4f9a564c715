#pragma once
// QueueSamples: a block of 16-bit stereo frames into the tone queue.

#include <cstdint>
#include <memory>

namespace terrivox {

// Appends the frames to the tone queue (created on first use). After an
// idle flush a block shorter than 4096 frames is preceded by silence so
// that it completes one block at once. With wait set, a tone longer than
// 264 ms holds the caller until about a quarter of a second before the
// queued sound runs out.
// The block (from MakeToneSamples) is released once its frames are queued.
void QueueSamples(std::unique_ptr<std::int16_t[]> block, std::int32_t byteCount, bool wait);

}  // namespace terrivox
