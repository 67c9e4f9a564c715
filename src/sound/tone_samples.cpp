/*
 * Builds a whole triangle-wave tone into one buffer, with equal left and right samples, and works
 * out how many leading frames to keep.
 */
#include "sound/tone_samples.h"

#include <cmath>

#include "sound/sound_queue.h"

namespace terrivox {

ToneSamples MakeToneSamples(double frequency, double seconds, double volume) {
  const double wantedFrames = static_cast<double>(kSampleRate) * seconds;
  const std::int64_t frames = wantedFrames >= 1 ? static_cast<std::int64_t>(wantedFrames) : 1;
  const double amplitude = volume * 32767;
  // Example: 441 Hz for 0.1 s gives 4410 frames and a step of 0.04. The phase rises from 0 to 1 in
  // 25 frames, and a period is 100 frames.
  const double step = wantedFrames == 0 ? 0 : frequency * 4 * seconds / wantedFrames;

  ToneSamples tone;
  tone.generatedFrames = frames;
  tone.samples.reset(new std::int16_t[static_cast<std::size_t>(frames) * 2]);
  std::int16_t* out = tone.samples.get();
  double phase = 0;
  bool rising = true;
  std::int32_t previous = 1;
  std::int64_t lastRise = 0;
  for (std::int64_t i = 0; i < frames; ++i) {
    const std::int16_t value = TruncateToSample(phase * amplitude);
    out[2 * i] = value;
    out[2 * i + 1] = value;
    if (value > 0 && previous <= 0) lastRise = i;
    previous = value;
    if (rising) {
      phase += step;
      if (phase >= 1) {
        rising = false;
        // Folds an overshoot back, for example 1.02 becomes 0.98.
        phase = 2 - phase;
      }
    } else {
      phase -= step;
      if (phase <= -1) {
        rising = true;
        phase = -2 - phase;
      }
    }
  }
  // In that example the upward crossings fall at frames 1, 101, ..., 4401, so 4401 frames (44
  // periods) are kept. A silence never crosses and keeps every frame.
  tone.byteCount = static_cast<std::int32_t>((lastRise != 0 ? lastRise : frames) * 4);
  return tone;
}

}  // namespace terrivox
