#pragma once
// The state of the tone queue (the sample queue PlayTone feeds) and the
// queue lock.
//
// primed: set when the tone queue is created and after every idle flush;
//   the next QueueSamples clears it and, for a tone shorter than a block,
//   puts silence in front so that the tone completes exactly one block.
// pending: set by QueueSamples after it has added a tone; cleared by the
//   idle flush, which completes a partial block only while it is set.
// last added: the millisecond counter when the last frame went into the
//   tone queue; the idle flush waits until 20 ms have passed since.

#include <atomic>
#include <cstdint>

#include "sound/sound_queue.h"

namespace terrivox {

extern std::atomic<SoundHandle> ToneQueueHandle;  // 0 until the first tone
extern std::atomic<std::uint8_t> TonePrimed;
extern std::atomic<std::uint8_t> TonePending;
extern std::atomic<std::uint32_t> ToneLastAdded;

// One lock over the fill block, fill position and write index of every
// queue. The program thread waits for it, yielding between attempts; the
// feeder only tries it. Released by the thread that took it, on every path
// (QueueLockHeld releases it when a section ends by an exception).
void TakeQueueLock();
bool TryQueueLock();
void ReleaseQueueLock();

// Releases the queue lock taken before it, when it goes out of scope.
struct QueueLockHeld {
  QueueLockHeld() = default;
  QueueLockHeld(const QueueLockHeld&) = delete;
  QueueLockHeld& operator=(const QueueLockHeld&) = delete;
  ~QueueLockHeld() { ReleaseQueueLock(); }
};

void ResetToneQueue();

}  // namespace terrivox
