#include "sound/tone_queue.h"

#include <mutex>

#include "platform/platform.h"

namespace terrivox {

std::atomic<SoundHandle> ToneQueueHandle{0};
std::atomic<std::uint8_t> TonePrimed{0};
std::atomic<std::uint8_t> TonePending{0};
std::atomic<std::uint32_t> ToneLastAdded{0};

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

void ResetToneQueue() {
  ToneQueueHandle.store(0);
  TonePrimed.store(0);
  TonePending.store(0);
  ToneLastAdded.store(0);
}

}  // namespace terrivox
