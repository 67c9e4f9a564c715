#pragma once
// The feeder of the audio stream: hands the sample queues' full blocks to
// the audio library in force.

namespace terrivox {

// The feeder, once per pass of the presentation thread (about every 16 ms):
// reclaims played buffers, loads the next full blocks into them, keeps the
// source playing, and completes the tone queue's partial block with silence
// once nothing has been added for 20 ms.
void PumpAudio();

}  // namespace terrivox
