#pragma once
// The table of sound objects and its one kind of entry the program uses, the
// sample queue: a fill block that AddSampleFrame writes frames into, and a
// ring of full blocks waiting for the feeder to hand them to the audio
// library.
//
// Samples everywhere: signed 16-bit values, left and right interleaved,
// 44100 frames a second. A frame is 4 bytes; a block 16384 bytes (4096
// frames, about 92.88 ms).
//
// Sharing between the program thread (AddSampleFrame) and the feeder
// (PumpAudio, presentation thread):
// - the fill block, the fill position and the write index change only under
//   the queue lock (tone_queue.h); the feeder reads the fill position and
//   the write index without it, so they are atomics;
// - a block goes into its ring slot before the write index that covers it is
//   published (release), and the feeder reads the slot after an acquire load
//   of the write index; the feeder only reads ring slots, never writes them;
// - the read index goes 0 -> 1 under the lock, then only the feeder moves it;
//   the program thread reads it for the full-ring test and QueuedSeconds;
// - the buffer states are written by the feeder and read by QueuedSeconds;
// - an entry is filled in before its kind is published (release); the feeder
//   looks at entries whose kind it has acquired as 1.

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>

#include "sound/audio_library.h"

namespace terrivox {

using SoundHandle = std::int32_t;

constexpr std::int32_t kSampleRate = 44100;
constexpr std::int32_t kBlockBytes = 16384;
constexpr std::int32_t kBlockFrames = kBlockBytes / 4;
constexpr std::uint32_t kRingCapacity = 65536;  // slots 1..65536
constexpr int kPlaybackBuffers = 4;

constexpr std::uint8_t kSampleQueueKind = 1;

// Playback buffer states.
constexpr std::uint8_t kBufferUnused = 0;
constexpr std::uint8_t kBufferQueued = 1;
constexpr std::uint8_t kBufferFree = 2;

// Close states.
constexpr std::uint8_t kQueueOpen = 0;
constexpr std::uint8_t kCloseRequested = 1;
constexpr std::uint8_t kPlaybackDestroyed = 2;

struct SampleBlock {
  std::int16_t samples[kBlockBytes / 2];  // left, right, left, right, ...
};

struct SoundQueue {
  std::atomic<std::uint8_t> kind{0};  // 0: the number is free
  std::atomic<std::uint8_t> closing{0};
  std::atomic<std::uint8_t> closeState{kQueueOpen};

  SampleBlock* fillBlock = nullptr;           // under the queue lock
  std::atomic<std::int32_t> fillPosition{0};  // bytes, a multiple of 4
  std::unique_ptr<SampleBlock*[]> ring;       // kRingCapacity + 1 slots, 0 unused
  std::uint32_t ringCapacity = kRingCapacity;
  std::atomic<std::uint32_t> readIndex{0};  // 0 until the first block is pushed
  std::atomic<std::uint32_t> writeIndex{1};

  AudioName source = 0;
  AudioName buffers[kPlaybackBuffers] = {};
  std::atomic<std::uint8_t> bufferStates[kPlaybackBuffers] = {};
  std::uint32_t bufferSlots[kPlaybackBuffers] = {};  // feeder only
  SampleBlock* bufferBlocks[kPlaybackBuffers] = {};  // feeder only: the block each buffer holds

  std::atomic<std::uint32_t> closeTime{0};  // millisecond counter at the close request
};

// A sample value truncated toward zero to 16 bits; a value that does not
// fit (or is not a number) gives -32768, as the x87 integer store does.
inline std::int16_t TruncateToSample(double value) {
  const double whole = std::trunc(value);
  if (!(whole >= -32768.0 && whole <= 32767.0)) return -32768;
  return static_cast<std::int16_t>(whole);
}

// The slot after s: s + 1, and 1 after the last.
inline std::uint32_t NextRingSlot(std::uint32_t slot) { return slot == kRingCapacity ? 1 : slot + 1; }

// Blocks waiting in the ring, from the read index up to the write index.
std::uint32_t RingBlockCount(const SoundQueue& queue);

// --- The table of sound objects ---

constexpr SoundHandle kMaxSoundObjects = 256;

// A fresh entry with the lowest free number, its fields at their zero
// values; the caller fills it in and publishes it with PublishSoundObject.
// Returns 0 when every number is in use.
SoundHandle ReserveSoundObject();
void PublishSoundObject(SoundHandle handle, std::uint8_t kind);

// The entry with the number, whatever its state, or null outside the table.
SoundQueue* SoundObject(SoundHandle handle);
// The open sample queue with the number, or null.
SoundQueue* FindSoundQueue(SoundHandle handle);
// The highest number ever given (entries above it are empty).
SoundHandle HighestSoundHandle();

// Releases every entry whose playback objects the feeder has destroyed.
void SweepClosedSounds();

// Frees every queue's blocks and empties the table (process start).
void ResetSoundTable();

// Frees a queue's blocks, ring and fill block.
void ReleaseQueueMemory(SoundQueue& queue);

}  // namespace terrivox
