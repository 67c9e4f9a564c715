#include "sound/tone_queue.h"

#include <algorithm>
#include <mutex>

#include "numbers/wait_seconds.h"
#include "platform/platform.h"
#include "sound/audio_stream.h"
#include "sound/sample_queue.h"
#include "sound/tone_synthesis.h"

namespace terrivox {

MachineRecord<ToneQueueCells> ToneQueueRecord;

namespace {
// Only ever tried, never waited on inside the mutex: the holders keep it for
// a block's worth of copying at most, and the program thread's waits stay
// zero-length sleeps of the platform.
std::mutex queueLock;
}  // namespace

void TakeQueueLock() {
  while (!queueLock.try_lock()) YieldProcessor();
}

bool TryQueueLock() { return queueLock.try_lock(); }

void ReleaseQueueLock() { queueLock.unlock(); }

namespace {

constexpr std::int32_t kChunkFrames = 1024;

// Milliseconds to wait less: 95 % of a time, minus the quarter second the
// next statement's sound has to join on.
std::int64_t LeadTime(std::int64_t milliseconds) {
  return static_cast<std::int64_t>(static_cast<double>(milliseconds) * 0.95) - 250;
}

// Frames the queue may still take before it is kLookAheadBlocks ahead.
std::int64_t LookAheadRoom(const SoundQueue& queue) {
  const std::int64_t waiting = static_cast<std::int64_t>(RingBlockCount(queue)) * kBlockFrames +
                               queue.fillPosition.load(std::memory_order_relaxed) / 4;
  return std::max<std::int64_t>(0, std::int64_t{kLookAheadBlocks} * kBlockFrames - waiting);
}

// Adds up to `count` frames of the source; answers how many it added.
std::int64_t AddFrames(FrameSource& source, SoundHandle queue, std::int64_t count) {
  std::int16_t chunk[kChunkFrames * 2];
  std::int64_t added = 0;
  while (added < count) {
    const auto frames = static_cast<std::int32_t>(std::min<std::int64_t>(kChunkFrames, count - added));
    source.Read(chunk, frames);
    AddSampleFrames(queue, chunk, frames);
    added += frames;
  }
  // The queue has a tone's frames again: the feeder's idle flush may
  // complete its last block once the program stops adding.
  if (added > 0) TonePending.store(1, std::memory_order_relaxed);
  return added;
}

class BlockSource final : public FrameSource {
 public:
  explicit BlockSource(const std::int16_t* samples) : next_(samples) {}
  void Read(std::int16_t* samples, std::int32_t count) override {
    std::copy(next_, next_ + 2 * count, samples);
    next_ += 2 * count;
  }

 private:
  const std::int16_t* next_;
};

class ToneSource final : public FrameSource {
 public:
  ToneSource(double frequency, double seconds, double volume) : oscillator_(frequency, seconds, volume) {}
  void Read(std::int16_t* samples, std::int32_t count) override {
    for (std::int32_t i = 0; i < count; ++i) samples[2 * i] = samples[2 * i + 1] = oscillator_.Next();
  }

 private:
  ToneOscillator oscillator_;
};

}  // namespace

void QueueFrames(FrameSource& source, std::int64_t frames, bool wait) {
  SweepClosedSounds();
  SoundHandle queue = ToneQueueHandle.load(std::memory_order_relaxed);
  if (queue == 0) {
    queue = CreateSoundQueue();
    TonePrimed.store(1, std::memory_order_relaxed);
    ToneQueueHandle.store(queue, std::memory_order_relaxed);
  }
  const SoundQueue* entry = FindSoundQueue(queue);
  if (entry == nullptr) return;  // the table of sound objects is full: error 5 is raised

  std::int64_t ahead = 0;
  if (wait) {
    ahead = LeadTime(static_cast<std::int64_t>(QueuedSeconds(queue) * 1000));
    if (ahead < 0) ahead = 0;
  }

  if (TonePrimed.exchange(0, std::memory_order_relaxed) != 0) {
    if (frames < kBlockFrames) AddSampleFrames(queue, nullptr, static_cast<std::int32_t>(kBlockFrames - frames));
  }
  std::int64_t added = AddFrames(source, queue, std::min(frames, LookAheadRoom(*entry)));
  TonePending.store(1, std::memory_order_relaxed);

  if (wait) {
    const std::int64_t toneMilliseconds = frames * 1000 / kSampleRate;
    const std::int64_t hold = LeadTime(toneMilliseconds);
    if (hold > 0) {
      WaitSeconds(static_cast<double>(hold + ahead) / 1000,
                  [&] { added += AddFrames(source, queue, std::min(frames - added, LookAheadRoom(*entry))); });
    }
  }
  AddFrames(source, queue, frames - added);
}

void QueueSamples(std::unique_ptr<std::int16_t[]> block, std::int32_t byteCount, bool wait) {
  BlockSource source(block.get());
  QueueFrames(source, byteCount / 4, wait);
}

void QueueTone(double frequency, double seconds, double volume, bool wait) {
  const std::int64_t kept = KeptToneFrames(frequency, seconds, volume);
  ToneSource source(frequency, seconds, volume);
  QueueFrames(source, kept, wait);
}

}  // namespace terrivox
