#include "sound/tone_queue.h"

#include "platform/platform.h"

namespace terrivox {

std::atomic<SoundHandle> ToneQueueHandle{0};
std::atomic<std::uint8_t> TonePrimed{0};
std::atomic<std::uint8_t> TonePending{0};
std::atomic<std::uint32_t> ToneLastAdded{0};

namespace {
std::atomic<bool> queueLock{false};
}  // namespace

void TakeQueueLock() {
  while (queueLock.exchange(true, std::memory_order_acquire)) YieldProcessor();
}

bool TryQueueLock() { return !queueLock.exchange(true, std::memory_order_acquire); }

void ReleaseQueueLock() { queueLock.store(false, std::memory_order_release); }

void ResetToneQueue() {
  ToneQueueHandle.store(0);
  TonePrimed.store(0);
  TonePending.store(0);
  ToneLastAdded.store(0);
  queueLock.store(false);
}

}  // namespace terrivox
