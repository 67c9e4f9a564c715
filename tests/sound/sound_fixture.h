#pragma once
// Helpers shared by the sound tests: the tone queue as the feeder sees it,
// the frames a tone is stored as, and draining the queue through the
// recording stand-in of the audio library.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "headless/headless_machine.h"
#include "headless/recording_audio_library.h"
#include "sound/audio_feeder.h"
#include "sound/audio_stream.h"
#include "sound/sound_table.h"
#include "sound/tone_queue.h"
#include "sound/tone_synthesis.h"

namespace terrivox::sound_test {

inline SoundQueue& ToneQueue() {
  SoundQueue* queue = FindSoundQueue(ToneQueueHandle.load());
  if (queue == nullptr) throw std::runtime_error("no tone queue yet");
  return *queue;
}

inline AudioName ToneSource() { return ToneQueue().source; }

// Frames in a queue: full blocks waiting in the ring plus the partial block.
inline std::int64_t WaitingFrames(const SoundQueue& queue) {
  return static_cast<std::int64_t>(RingBlockCount(queue)) * kBlockFrames + queue.fillPosition.load() / 4;
}

// A generated sample as AddSampleFrame stores it: s / 32768 in single
// precision, times 32767, truncated.
inline std::int16_t StoredSample(std::int16_t sample) {
  const float unit = static_cast<float>(sample) / 32768.0f;
  return static_cast<std::int16_t>(std::trunc(static_cast<double>(unit) * 32767.0));
}

// The kept frames of a tone, as they arrive in the queue.
inline std::vector<std::int16_t> StoredTone(double frequency, double ticks) {
  const ToneSamples tone = MakeToneSamples(frequency, ticks / 18.2, 1.0);
  std::vector<std::int16_t> stored;
  for (std::int32_t i = 0; i < tone.byteCount / 2; ++i) stored.push_back(StoredSample(tone.samples[i]));
  return stored;
}

inline std::vector<std::int16_t> Silence(std::int64_t frames) {
  return std::vector<std::int16_t>(static_cast<std::size_t>(frames) * 2, 0);
}

inline void Append(std::vector<std::int16_t>& to, const std::vector<std::int16_t>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// Lets the queue go idle (so the feeder flushes the partial block), then
// pumps and plays until every block has been played; answers what the tone
// queue's source played.
inline std::vector<std::int16_t> DrainToneQueue(HeadlessMachine& machine) {
  machine.platform().AdvanceClock(21);
  for (;;) {
    PumpAudio();
    if (PlayRecordedBuffers(ToneSource(), kPlaybackBuffers) == 0) break;
  }
  return RecordedPlayedSamples(ToneSource());
}

// Runs a routine on the program thread (so that its waits move the manual
// clock) until it returns, and answers the milliseconds it slept.
template <typename Routine>
std::uint64_t RunOnProgramThread(HeadlessMachine& machine, Routine routine) {
  machine.Start(routine);
  EXPECT_EQ(machine.RunUntilHalt(), Halt::Parked);
  return machine.platform().ProgramSleptMilliseconds();
}

}  // namespace terrivox::sound_test
