/*
 * Producer side of the sample queues. Single frames or runs of frames become 16-bit values written
 * into a queue's fill block under the queue lock. PushFillBlock then moves each filled block into
 * the ring for the feeder. Each write to the tone queue also stamps its time of last addition.
 */
#include "sound/sample_queue.h"

#include "frame/runtime_errors.h"
#include "platform/platform.h"
#include "sound/audio_stream.h"
#include "sound/tone_queue.h"

namespace terrivox {

MachineRecord<DefaultQueueCells> DefaultQueueRecord;

// The fresh fill block is installed before the full test, so the queue always has one to write
// into, even when the full block is dropped.
void PushFillBlock(SoundQueue& queue) {
  SampleBlock* full = queue.fillBlock;
  queue.fillBlock = new SampleBlock;
  queue.fillPosition.store(0, std::memory_order_relaxed);
  const std::uint32_t write = queue.writeIndex.load(std::memory_order_relaxed);
  const std::uint32_t next = NextRingSlot(write);
  // One slot always stays empty, so a full ring differs from an empty one. Before the first push
  // the read index is 0, which never matches.
  if (next == queue.readIndex.load(std::memory_order_acquire)) {
    delete full;  // the ring is full
    return;
  }
  queue.ring[write] = full;
  queue.writeIndex.store(next, std::memory_order_release);
  std::uint32_t unread = 0;
  // Only the first push moves the read index, from 0 to 1, the slot that first block went into.
  // After that the feeder moves it and this exchange changes nothing.
  queue.readIndex.compare_exchange_strong(unread, 1, std::memory_order_release, std::memory_order_relaxed);
}

namespace {

// The open sample queue of the handle with its lock taken (and the tone
// queue's time of last addition stamped), or null after error 5.
SoundQueue* LockQueueForFrames(SoundHandle handle) {
  SoundQueue* queue = FindSoundQueue(handle);
  if (queue == nullptr) {
    RaiseError(kIllegalFunctionCall);
    return nullptr;
  }
  TakeQueueLock();
  if (handle == ToneQueueHandle.load(std::memory_order_relaxed)) {
    ToneLastAdded.store(ThePlatform().MillisecondCounter(), std::memory_order_relaxed);
  }
  return queue;
}

}  // namespace

void AddSampleFrame(float left, float right, SoundHandle handle, std::uint32_t given) {
  if (ErrorPending()) return;
  if ((given & kHandleGiven) != 0) {
    // A given handle of 0 is ignored without an error. With no handle, the default queue is
    // created on first use.
    if (handle == 0) return;
  } else {
    handle = DefaultQueueHandle.load(std::memory_order_relaxed);
    if (handle == 0) {
      handle = CreateSoundQueue();
      DefaultQueueHandle.store(handle, std::memory_order_relaxed);
    }
  }
  SoundQueue* queue = LockQueueForFrames(handle);
  if (queue == nullptr) return;
  // Constructed only after the lock was taken, so every return below releases it.
  const QueueLockHeld held;
  // Exact in double: a single times 32767 needs at most 39 bits.
  const std::int16_t left16 = TruncateToSample(static_cast<double>(left) * 32767.0);
  const std::int16_t right16 =
      (given & kRightGiven) != 0 ? TruncateToSample(static_cast<double>(right) * 32767.0) : left16;
  std::int32_t position = queue->fillPosition.load(std::memory_order_relaxed);
  if (position < kBlockBytes) {
    queue->fillBlock->samples[position / 2] = left16;
    queue->fillBlock->samples[position / 2 + 1] = right16;
    position += 4;
    queue->fillPosition.store(position, std::memory_order_relaxed);
  }
  if (position >= kBlockBytes) PushFillBlock(*queue);
}

void AddSampleFrames(SoundHandle handle, const std::int16_t* samples, std::int32_t frames) {
  if (ErrorPending() || handle == 0 || frames <= 0) return;
  SoundQueue* queue = LockQueueForFrames(handle);
  if (queue == nullptr) return;
  const QueueLockHeld held;
  std::int32_t position = queue->fillPosition.load(std::memory_order_relaxed);
  for (std::int32_t i = 0; i < frames; ++i) {
    // Stored as AddSampleFrame stores s / 32768 given as a single.
    std::int16_t left = 0, right = 0;
    if (samples != nullptr) {
      // For s = 32767 this gives 32766; for s = -32768 it gives -32767.
      left = TruncateToSample(static_cast<double>(static_cast<float>(samples[2 * i]) / 32768.0f) * 32767.0);
      right = TruncateToSample(static_cast<double>(static_cast<float>(samples[2 * i + 1]) / 32768.0f) * 32767.0);
    }
    queue->fillBlock->samples[position / 2] = left;
    queue->fillBlock->samples[position / 2 + 1] = right;
    position += 4;
    if (position >= kBlockBytes) {
      PushFillBlock(*queue);
      // PushFillBlock already stored position 0 with a fresh block. The local copy is reset to
      // match, and the fill position is stored once after the loop.
      position = 0;
    }
  }
  queue->fillPosition.store(position, std::memory_order_relaxed);
}

double QueuedSeconds(SoundHandle handle) {
  const SoundQueue* queue = SoundObject(handle);
  if (queue == nullptr || queue->kind.load(std::memory_order_acquire) != kSampleQueueKind) return 0;
  if (queue->readIndex.load(std::memory_order_acquire) == 0) return 0;
  std::uint32_t blocks = RingBlockCount(*queue);
  for (const auto& state : queue->bufferStates) {
    if (state.load(std::memory_order_relaxed) == kBufferQueued) ++blocks;
  }
  const double seconds = static_cast<double>(blocks) * kBlockFrames / kSampleRate;
  return seconds < 0.375 ? 0 : seconds;
}

}  // namespace terrivox
