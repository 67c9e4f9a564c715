#pragma once
// MakeToneSamples: a triangle wave of 16-bit stereo frames at 44100 Hz.

#include <cstdint>
#include <memory>

namespace terrivox {

struct ToneSamples {
  std::unique_ptr<std::int16_t[]> samples;  // left, right, left, right, ...
  std::int32_t byteCount = 0;               // the frames kept, 4 bytes each
  std::int64_t generatedFrames = 0;         // the frames made (the block's size)
};

// n = 44100 x seconds frames (at least 1), starting at 0 and rising; the
// block is cut just before the last upward zero crossing so that the tone
// stops at a whole period. Frequency 0 is a silence of full length.
ToneSamples MakeToneSamples(double frequency, double seconds, double volume);

}  // namespace terrivox
