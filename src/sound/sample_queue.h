#pragma once
// A sample queue's producer side: AddSampleFrame puts one frame into the
// fill block, and a full block goes to the ring; QueuedSeconds says how much
// sound a queue holds ahead of the listener.

#include <cstdint>

#include "frame/machine_record.h"
#include "sound/sound_table.h"

namespace terrivox {

// Flags of AddSampleFrame.
constexpr std::uint32_t kRightGiven = 1u << 0;   // else right = left
constexpr std::uint32_t kHandleGiven = 1u << 1;  // else the default queue

// left, right in -1..1. Raises error 5 for a handle that is not an open
// sample queue; a given handle 0 does nothing.
void AddSampleFrame(float left, float right, SoundHandle handle, std::uint32_t given);

// `frames` frames at once, under one taking of the queue lock: each stored
// exactly as AddSampleFrame stores s / 32768 for its sample s (left, right
// interleaved), or silence when `samples` is null. For the tone queue.
void AddSampleFrames(SoundHandle handle, const std::int16_t* samples, std::int32_t frames);

// With the queue lock held and the fill block full: the block leaves the
// fill position for the ring (or is discarded when the ring is full) and a
// fresh fill block takes its place. Shared by AddSampleFrame and the idle
// flush.
void PushFillBlock(SoundQueue& queue);

// The queue AddSampleFrame uses when no handle is given; 0 until first use.
struct DefaultQueueCells {
  std::atomic<SoundHandle> handle{0};
};
extern MachineRecord<DefaultQueueCells> DefaultQueueRecord;

inline constexpr std::atomic<SoundHandle>& DefaultQueueHandle = DefaultQueueRecord->handle;

// Full blocks waiting in the ring plus the playback buffers queued on the
// source (played ones not yet reclaimed count too), in seconds; below
// 0.375 s the answer is 0. The partly filled block is not counted.
double QueuedSeconds(SoundHandle handle);

}  // namespace terrivox
