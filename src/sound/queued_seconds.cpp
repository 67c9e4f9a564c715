/*
 * Converts the blocks a sample queue holds ahead of playback into seconds.
 */
#include "sound/queued_seconds.h"

namespace terrivox {

double QueuedSeconds(SoundHandle handle) {
  const SoundQueue* queue = SoundObject(handle);
  if (queue == nullptr || queue->kind.load(std::memory_order_acquire) != kSampleQueueKind) return 0;
  if (queue->readIndex.load(std::memory_order_acquire) == 0) return 0;
  std::uint32_t blocks = RingBlockCount(*queue);
  for (const auto& state : queue->bufferStates) {
    if (state.load(std::memory_order_relaxed) == kBufferQueued) ++blocks;
  }
  const double seconds = static_cast<double>(blocks) * kBlockFrames / kSampleRate;
  // Four blocks are 16384 / 44100 = 0.3715 s, so fewer than five blocks answer 0.
  return seconds < 0.375 ? 0 : seconds;
}

}  // namespace terrivox
