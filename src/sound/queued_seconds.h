#pragma once
// How much sound a queue holds ahead of the listener.

#include "sound/sound_queue.h"

namespace terrivox {

// Full blocks waiting in the ring plus the playback buffers queued on the
// source (played ones not yet reclaimed count too), in seconds; below
// 0.375 s the answer is 0. The partly filled block is not counted.
double QueuedSeconds(SoundHandle handle);

}  // namespace terrivox
