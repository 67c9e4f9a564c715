#pragma once
// MakeToneSamples: a triangle wave of 16-bit stereo frames at 44100 Hz, and
// the oscillator behind it, which the tone queue also drives frame by frame
// so that a long tone never has to be held in memory whole.

#include <cstdint>
#include <memory>

namespace terrivox {

struct ToneSamples {
  std::unique_ptr<std::int16_t[]> samples;  // left, right, left, right, ...
  std::int32_t byteCount = 0;               // the frames kept, 4 bytes each
  std::int64_t generatedFrames = 0;         // the frames made (the block's size)
};

// The triangle wave of a tone, one sample value (both channels) per call:
// n = 44100 x seconds frames (at least 1), starting at 0 and rising.
class ToneOscillator {
 public:
  ToneOscillator(double frequency, double seconds, double volume);

  std::int64_t Frames() const { return frames_; }
  // The next frame's value.
  std::int16_t Next();
  // Of the frames made so far, those a tone keeps: up to just before the
  // last upward zero crossing, so that it stops at a whole period; all of
  // them when there was no crossing (a silence).
  std::int64_t KeptFrames() const { return lastRise_ != 0 ? lastRise_ : made_; }

 private:
  std::int64_t frames_;
  double amplitude_;
  double step_;
  double phase_ = 0;
  bool rising_ = true;
  std::int32_t previous_ = 1;
  std::int64_t made_ = 0;
  std::int64_t lastRise_ = 0;
};

// The frames a tone keeps, found by running its oscillator to the end
// without storing anything.
std::int64_t KeptToneFrames(double frequency, double seconds, double volume);

// The whole tone in one block, cut just before the last upward zero
// crossing. Frequency 0 is a silence of full length.
ToneSamples MakeToneSamples(double frequency, double seconds, double volume);

}  // namespace terrivox
