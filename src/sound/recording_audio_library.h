#pragma once
// A stand-in for the audio library, for the headless machine: no device, no
// mixing thread. It keeps every block handed to it, tracks each source's
// queue of buffers and its state, and plays buffers only when told to
// (PlayRecordedBuffers), so that tests and the console can follow the feeder
// block by block. Misuse that the real library would answer with an error
// (unqueueing unplayed buffers, loading a queued buffer, unknown names) is
// recorded in RecordedAudioErrors.

#include <cstdint>
#include <string>
#include <vector>

#include "sound/audio_library.h"

namespace terrivox {

const AudioLibrary& RecordingAudioLibrary();

// Forgets every object, call and failure setting.
void ResetRecordedAudio();

// Makes the next device opening or context creation fail.
void FailRecordedAudioStart(bool deviceOpen, bool contextCreation);

// The library calls made so far, by their OpenAL names, in order.
std::vector<std::string> RecordedAudioCalls();
std::vector<std::string> RecordedAudioErrors();

struct RecordedSource {
  ALint state = AL_INITIAL;  // AL_INITIAL, AL_PLAYING or AL_STOPPED
  int queued = 0;            // buffers on the source's queue
  int processed = 0;         // of those, the ones played
  int playCalls = 0;         // alSourcePlay calls
};
RecordedSource RecordedSourceState(ALuint source);

// One alBufferData + alSourceQueueBuffers: what the source was given.
struct HandedBlock {
  ALuint buffer = 0;
  ALenum format = 0;
  ALsizei frequency = 0;
  std::vector<std::int16_t> samples;
};
std::vector<HandedBlock> RecordedHandedBlocks(ALuint source);

// Plays up to count of the source's unplayed buffers, in queue order, if it
// is playing; a source that runs out of buffers stops. Answers how many were
// played.
int PlayRecordedBuffers(ALuint source, int count);

// Everything the source has played so far, frame after frame.
std::vector<std::int16_t> RecordedPlayedSamples(ALuint source);

}  // namespace terrivox
