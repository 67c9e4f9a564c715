#pragma once
// The tone queue: the sample queue PlayTone feeds, its state, the queue
// lock, and QueueSamples, which puts 16-bit stereo frames into it.
//
// The frames come from a FrameSource, read a chunk at a time, so that a
// tone synthesised on the fly (QueueTone) never exists whole in memory:
// - they go into the queue at once up to kLookAheadBlocks blocks ahead of
//   the feeder;
// - a tone that holds its caller tops the queue up to that look-ahead after
//   every slice of the hold, as the feeder drains it;
// - whatever the hold has not taken in goes in when the hold ends (on a
//   machine whose feeder plays along, the last 5 % and quarter second).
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
#include <memory>

#include "frame/machine_record.h"
#include "sound/sound_table.h"

namespace terrivox {

struct ToneQueueCells {
  std::atomic<SoundHandle> toneQueueHandle{0};  // 0 until the first tone
  std::atomic<std::uint8_t> tonePrimed{0};
  std::atomic<std::uint8_t> tonePending{0};
  std::atomic<std::uint32_t> toneLastAdded{0};
};
extern MachineRecord<ToneQueueCells> ToneQueueRecord;

inline constexpr std::atomic<SoundHandle>& ToneQueueHandle = ToneQueueRecord->toneQueueHandle;
inline constexpr std::atomic<std::uint8_t>& TonePrimed = ToneQueueRecord->tonePrimed;
inline constexpr std::atomic<std::uint8_t>& TonePending = ToneQueueRecord->tonePending;
inline constexpr std::atomic<std::uint32_t>& ToneLastAdded = ToneQueueRecord->toneLastAdded;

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

// Blocks (of 4096 frames, about 93 ms) a queued tone keeps ahead of the
// feeder while it holds its caller: about 6 s, 1 MiB. Every sound the game
// makes (at most 100 ticks, 60 blocks) fits and goes in whole at once.
constexpr std::int32_t kLookAheadBlocks = 64;

// A source of frames, handed out in order.
class FrameSource {
 public:
  virtual ~FrameSource() = default;
  // Puts the next `count` frames into samples (left, right, left, ...).
  virtual void Read(std::int16_t* samples, std::int32_t count) = 0;
};

// Appends `frames` frames of the source to the tone queue (created on first
// use). After an idle flush a tone shorter than 4096 frames is preceded by
// silence so that it completes one block at once. With wait set, a tone
// longer than 264 ms holds the caller until about a quarter of a second
// before the queued sound runs out.
void QueueFrames(FrameSource& source, std::int64_t frames, bool wait);

// The same for a block of frames (from MakeToneSamples), which is released
// once its frames are queued.
void QueueSamples(std::unique_ptr<std::int16_t[]> block, std::int32_t byteCount, bool wait);

// The tone MakeToneSamples would make, synthesised frame by frame straight
// into the queue: the frames it keeps are counted first by a run of the
// oscillator that stores nothing.
void QueueTone(double frequency, double seconds, double volume, bool wait);

}  // namespace terrivox
