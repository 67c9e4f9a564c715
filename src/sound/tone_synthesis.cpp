/*
 * ToneOscillator generates the triangle tone one sample at a time and remembers its last upward
 * zero crossing. KeptToneFrames runs an oscillator to the end to learn the kept length without
 * storing anything. MakeToneSamples stores the run of a second oscillator built from the same
 * arguments.
 */
#include "sound/tone_synthesis.h"

#include <cmath>

#include "sound/sound_table.h"

namespace terrivox {

ToneOscillator::ToneOscillator(double frequency, double seconds, double volume) {
  const double wantedFrames = static_cast<double>(kSampleRate) * seconds;
  // Zero seconds still gives one frame, with a step of 0.
  frames_ = wantedFrames >= 1 ? static_cast<std::int64_t>(wantedFrames) : 1;
  amplitude_ = volume * 32767;
  step_ = wantedFrames == 0 ? 0 : frequency * 4 * seconds / wantedFrames;
}

std::int16_t ToneOscillator::Next() {
  const std::int16_t value = TruncateToSample(phase_ * amplitude_);
  // The crossing is recorded at the index of the frame being returned, before the count advances.
  if (value > 0 && previous_ <= 0) lastRise_ = made_;
  previous_ = value;
  ++made_;
  if (rising_) {
    phase_ += step_;
    if (phase_ >= 1) {
      rising_ = false;
      phase_ = 2 - phase_;
    }
  } else {
    phase_ -= step_;
    if (phase_ <= -1) {
      rising_ = true;
      phase_ = -2 - phase_;
    }
  }
  // The value is taken before the phase moves, so the first frame comes from the starting phase.
  return value;
}

std::int64_t KeptToneFrames(double frequency, double seconds, double volume) {
  ToneOscillator oscillator(frequency, seconds, volume);
  for (std::int64_t i = 0; i < oscillator.Frames(); ++i) oscillator.Next();
  return oscillator.KeptFrames();
}

ToneSamples MakeToneSamples(double frequency, double seconds, double volume) {
  ToneOscillator oscillator(frequency, seconds, volume);
  ToneSamples tone;
  tone.generatedFrames = oscillator.Frames();
  tone.samples.reset(new std::int16_t[static_cast<std::size_t>(oscillator.Frames()) * 2]);
  std::int16_t* out = tone.samples.get();
  for (std::int64_t i = 0; i < oscillator.Frames(); ++i) {
    const std::int16_t value = oscillator.Next();
    out[2 * i] = value;
    out[2 * i + 1] = value;
  }
  tone.byteCount = static_cast<std::int32_t>(oscillator.KeptFrames() * 4);
  return tone;
}

}  // namespace terrivox
