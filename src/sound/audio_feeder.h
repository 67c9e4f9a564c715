#pragma once
// The feeder of the audio stream: hands the sample queues' full blocks to
// the audio library in force.

namespace terrivox {

// The feeder, once per pass of the presentation thread: reclaims played
// buffers, loads the next full blocks into them, keeps the source playing,
// and completes the tone queue's partial block with silence once nothing
// has been added for 20 ms. Where the device can pause, it resumes the
// device before a block goes to it and pauses it once every source has
// fallen silent.
//
// True while sound is on its way, so that the next pass is due about 16 ms
// later: blocks wait in a ring, a partial tone block waits for its idle
// flush, a closed queue waits for its end, or (where the device can pause)
// a source still plays. False once nothing more will happen until the
// program adds sound.
bool PumpAudio();

}  // namespace terrivox
