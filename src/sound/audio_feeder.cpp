#include "sound/audio_feeder.h"

#include "platform/platform.h"
#include "sound/audio_library.h"
#include "sound/audio_stream.h"
#include "sound/sample_queue.h"
#include "sound/tone_queue.h"

namespace terrivox {

namespace {

constexpr std::int32_t kIdleFlushMilliseconds = 20;
constexpr std::int32_t kCloseGraceMilliseconds = 3000;

bool IdleLongEnough() {
  const std::uint32_t now = ThePlatform().MillisecondCounter();
  const std::uint32_t last = ToneLastAdded.load(std::memory_order_relaxed);
  return static_cast<std::int32_t>(now - last) > kIdleFlushMilliseconds;
}

bool RingEmpty(const SoundQueue& queue) {
  return queue.readIndex.load(std::memory_order_relaxed) == queue.writeIndex.load(std::memory_order_acquire);
}

// The program has stopped adding to the tone queue: complete the partial
// block with silence and give it to the ring, so that the end of the tone is
// heard without waiting for a full block.
void IdleFlush(SoundQueue& queue) {
  if (!RingEmpty(queue)) return;
  if (queue.fillPosition.load(std::memory_order_relaxed) <= 0) return;
  if (!IdleLongEnough()) return;
  if (!TryQueueLock()) return;  // the program thread is adding: not this pass
  // Looked at again under the lock: a frame added since the first look has
  // renewed the idle time and must not be cut off by silence.
  if (IdleLongEnough() && RingEmpty(queue) && TonePending.load(std::memory_order_relaxed) != 0) {
    TonePending.store(0, std::memory_order_relaxed);
    const std::int32_t position = queue.fillPosition.load(std::memory_order_relaxed);
    for (std::int32_t byte = position; byte < kBlockBytes; byte += 2) {
      queue.fillBlock->samples[byte / 2] = 0;
    }
    queue.fillPosition.store(kBlockBytes, std::memory_order_relaxed);
    PushFillBlock(queue);
    TonePrimed.store(1, std::memory_order_relaxed);
  }
  ReleaseQueueLock();
}

// Takes back the buffers the library has finished playing; their blocks are
// released.
void ReclaimPlayedBuffers(SoundQueue& queue, const AudioLibrary& library) {
  int processed = 0;
  library.GetSourcei(queue.source, kAudioBuffersProcessed, &processed);
  if (processed <= 0) return;
  if (processed > kPlaybackBuffers) processed = kPlaybackBuffers;
  AudioName names[kPlaybackBuffers] = {};
  library.SourceUnqueueBuffers(queue.source, processed, names);
  for (int i = 0; i < processed; ++i) {
    for (int k = 0; k < kPlaybackBuffers; ++k) {
      if (queue.buffers[k] != names[i]) continue;
      delete queue.bufferBlocks[k];
      queue.bufferBlocks[k] = nullptr;
      queue.bufferStates[k].store(kBufferFree, std::memory_order_relaxed);
    }
  }
}

// A never-used buffer first, then a reclaimed one; -1 when all are queued.
int ChooseBuffer(const SoundQueue& queue) {
  for (std::uint8_t wanted : {kBufferUnused, kBufferFree}) {
    for (int k = 0; k < kPlaybackBuffers; ++k) {
      if (queue.bufferStates[k].load(std::memory_order_relaxed) == wanted) return k;
    }
  }
  return -1;
}

void FeedQueue(SoundHandle handle, SoundQueue& queue, const AudioLibrary& library) {
  const bool toneQueue = handle == ToneQueueHandle.load(std::memory_order_relaxed);
  for (;;) {
    if (toneQueue) IdleFlush(queue);
    if (RingEmpty(queue)) break;
    const std::uint32_t read = queue.readIndex.load(std::memory_order_relaxed);
    ReclaimPlayedBuffers(queue, library);
    const int k = ChooseBuffer(queue);
    if (k < 0) break;
    SampleBlock* block = queue.ring[read];
    ResumeAudioDevice();
    library.BufferData(queue.buffers[k], kAudioFormatStereo16, block->samples, kBlockBytes, kSampleRate);
    library.SourceQueueBuffers(queue.source, 1, &queue.buffers[k]);
    int state = 0;
    library.GetSourcei(queue.source, kAudioSourceState, &state);
    if (state != kAudioPlaying) library.SourcePlay(queue.source);
    queue.bufferSlots[k] = read;
    queue.bufferBlocks[k] = block;
    queue.bufferStates[k].store(kBufferQueued, std::memory_order_relaxed);
    queue.readIndex.store(NextRingSlot(read), std::memory_order_release);
  }
}

// A close was requested: once the grace time has passed and the source has
// fallen silent, its playback objects and memory go; SweepClosedSounds then
// frees the number.
void FinishClose(SoundQueue& queue, const AudioLibrary& library) {
  const std::uint32_t now = ThePlatform().MillisecondCounter();
  const std::uint32_t since = now - queue.closeTime.load(std::memory_order_relaxed);
  if (static_cast<std::int32_t>(since) <= kCloseGraceMilliseconds) return;
  int state = 0;
  library.GetSourcei(queue.source, kAudioSourceState, &state);
  if (state == kAudioPlaying) return;
  if (!TryQueueLock()) return;
  library.DeleteSources(1, &queue.source);
  library.DeleteBuffers(kPlaybackBuffers, queue.buffers);
  ReleaseQueueMemory(queue);
  ReleaseQueueLock();
  queue.closeState.store(kPlaybackDestroyed, std::memory_order_release);
}

// Whether the queue still has something for the feeder: blocks in its ring,
// a partial tone block for the idle flush, or the end of a close.
bool QueueOnItsWay(SoundHandle handle, const SoundQueue& queue) {
  const std::uint8_t closeState = queue.closeState.load(std::memory_order_acquire);
  if (closeState == kCloseRequested) return true;
  if (closeState == kPlaybackDestroyed || queue.readIndex.load(std::memory_order_acquire) == 0) return false;
  if (!RingEmpty(queue)) return true;
  return handle == ToneQueueHandle.load(std::memory_order_relaxed) &&
         queue.fillPosition.load(std::memory_order_relaxed) > 0 &&
         TonePending.load(std::memory_order_relaxed) != 0;
}

bool SourcePlaying(const SoundQueue& queue, const AudioLibrary& library) {
  if (queue.closeState.load(std::memory_order_acquire) == kPlaybackDestroyed) return false;
  int state = 0;
  library.GetSourcei(queue.source, kAudioSourceState, &state);
  return state == kAudioPlaying;
}

}  // namespace

bool PumpAudio() {
  const AudioLibrary& library = TheAudioLibrary();
  const SoundHandle highest = HighestSoundHandle();
  bool onItsWay = false;
  for (SoundHandle handle = 1; handle <= highest; ++handle) {
    SoundQueue& queue = *SoundObject(handle);
    if (queue.kind.load(std::memory_order_acquire) != kSampleQueueKind) continue;
    const std::uint8_t closeState = queue.closeState.load(std::memory_order_acquire);
    if (closeState != kPlaybackDestroyed && queue.readIndex.load(std::memory_order_acquire) != 0) {
      FeedQueue(handle, queue, library);
    }
    if (closeState == kCloseRequested) FinishClose(queue, library);
    onItsWay = onItsWay || QueueOnItsWay(handle, queue);
  }
  // Nothing more to hand over: a mixing device plays out what it has, and
  // falls still once every source has.
  if (onItsWay || !AudioDeviceMixing() || !AudioDeviceCanPause()) return onItsWay;
  for (SoundHandle handle = 1; handle <= highest; ++handle) {
    const SoundQueue& queue = *SoundObject(handle);
    if (queue.kind.load(std::memory_order_acquire) == kSampleQueueKind && SourcePlaying(queue, library))
      return true;
  }
  PauseAudioDevice();
  return false;
}

}  // namespace terrivox
