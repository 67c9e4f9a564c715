/*
 * Appends a block of 16-bit stereo frames to the tone queue and can hold the caller. The tone
 * queue is created, with its primed flag set, on first use. QueuedSeconds is read before the
 * frames go in, so the hold covers the sound already queued plus most of the new tone.
 */
#include "sound/queue_samples.h"

#include "numbers/wait_seconds.h"
#include "sound/audio_stream.h"
#include "sound/queued_seconds.h"
#include "sound/sample_frames.h"
#include "sound/tone_queue.h"

namespace terrivox {

namespace {

// Milliseconds to wait less: 95 % of a time, minus the quarter second the
// next statement's sound has to join on.
std::int64_t LeadTime(std::int64_t milliseconds) {
  // Example: 1000 ms gives 950 - 250 = 700. Up to 263 ms the lead is negative, so there is no
  // hold.
  return static_cast<std::int64_t>(static_cast<double>(milliseconds) * 0.95) - 250;
}

}  // namespace

void QueueSamples(std::unique_ptr<std::int16_t[]> block, std::int32_t byteCount, bool wait) {
  SweepClosedSounds();
  SoundHandle queue = ToneQueueHandle.load(std::memory_order_relaxed);
  if (queue == 0) {
    queue = CreateSoundQueue();
    TonePrimed.store(1, std::memory_order_relaxed);
    ToneQueueHandle.store(queue, std::memory_order_relaxed);
  }

  std::int64_t ahead = 0;
  if (wait) {
    ahead = LeadTime(static_cast<std::int64_t>(QueuedSeconds(queue) * 1000));
    if (ahead < 0) ahead = 0;
  }

  const std::int32_t frames = byteCount / 4;
  if (TonePrimed.exchange(0, std::memory_order_relaxed) != 0) {
    // Without kRightGiven the right sample equals the left, so these are silent frames. A
    // 1000-frame block gets 3096 of them in front and completes one 4096-frame block.
    for (std::int32_t i = frames; i < kBlockFrames; ++i) AddSampleFrame(0, 0, queue, kHandleGiven);
  }
  for (std::int32_t i = 0; i < frames; ++i) {
    const float left = static_cast<float>(block[2 * i]) / 32768.0f;
    const float right = static_cast<float>(block[2 * i + 1]) / 32768.0f;
    AddSampleFrame(left, right, queue, kRightGiven | kHandleGiven);
  }
  TonePending.store(1, std::memory_order_relaxed);
  block.reset();

  if (wait) {
    const std::int64_t toneMilliseconds = static_cast<std::int64_t>(frames) * 1000 / kSampleRate;
    const std::int64_t hold = LeadTime(toneMilliseconds);
    if (hold > 0) WaitSeconds(static_cast<double>(hold + ahead) / 1000);
  }
}

}  // namespace terrivox
