#pragma once
// A stand-in for the audio library, for the headless machine: no device, no
// mixing thread. It records the calls made, the blocks handed to each source
// and what each source has played, tracks each source's queue of buffers and
// its state, and plays buffers only when told to (PlayRecordedBuffers), so
// that tests and the console can follow the feeder block by block. Misuse
// that the real library would answer with an error (unqueueing unplayed
// buffers, loading a queued buffer, unknown names) is recorded in
// RecordedAudioErrors.
//
// It is also told of every tone the program plays (RecordedTones).
//
// The records are bounded, however long the machine runs: the last
// kKeptAudioCalls calls, the last kKeptHandedBlocks blocks of each source and
// at least its last kKeptPlayedFrames frames played, the last kKeptTones
// tones; ForgetRecordedSound drops the blocks and frames at once.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sound/audio_library.h"

namespace terrivox {

const AudioLibrary& RecordingAudioLibrary();

// Forgets every object, call and failure setting, as a fresh machine does;
// no other thread may use the library meanwhile.
void ResetRecordedAudio();

// Makes the next device opening or context creation fail.
void FailRecordedAudioStart(bool deviceOpen, bool contextCreation);

constexpr std::size_t kKeptAudioCalls = 65536;
constexpr std::size_t kKeptHandedBlocks = 256;
constexpr std::size_t kKeptPlayedFrames = std::size_t{1} << 21;  // about 47 s

// The library calls made so far (the last kKeptAudioCalls), by their OpenAL
// names, in order.
std::vector<std::string> RecordedAudioCalls();
std::vector<std::string> RecordedAudioErrors();

struct RecordedSource {
  int state = kAudioInitial;  // kAudioInitial, kAudioPlaying or kAudioStopped
  int queued = 0;             // buffers on the source's queue
  int processed = 0;          // of those, the ones played
  int playCalls = 0;          // alSourcePlay calls
};
RecordedSource RecordedSourceState(AudioName source);

// One alBufferData + alSourceQueueBuffers: what the source was given.
struct HandedBlock {
  AudioName buffer = 0;
  AudioEnum format = 0;
  int frequency = 0;
  std::vector<std::int16_t> samples;
};
std::vector<HandedBlock> RecordedHandedBlocks(AudioName source);

// Plays up to count of the source's unplayed buffers, in queue order, if it
// is playing; a source that runs out of buffers stops. Answers how many were
// played.
int PlayRecordedBuffers(AudioName source, int count);

// What the source has played so far, frame after frame, less the frames
// dropped from the front of the record (RecordedDroppedFrames).
std::vector<std::int16_t> RecordedPlayedSamples(AudioName source);
std::uint64_t RecordedDroppedFrames(AudioName source);

// A tone as the program played it: frequency in hertz (0 for a silence),
// duration in clock ticks.
struct RecordedTone {
  double frequency;
  double ticks;
  bool operator==(const RecordedTone&) const = default;
};
constexpr std::size_t kKeptTones = 1024;

// The most recent tones (the last kKeptTones), oldest first; the Take form
// also forgets them.
std::vector<RecordedTone> RecordedTones();
std::vector<RecordedTone> TakeRecordedTones();

// Called on the program thread with every tone as it is played, before it
// is synthesised (for a test that looks at the machine at that moment);
// an empty function for none. A fresh machine has none.
void WatchRecordedTones(std::function<void(const RecordedTone&)> watcher);

// Drops every source's record of handed blocks and played frames.
void ForgetRecordedSound();

// Feeds (PumpAudio) and plays every full block the sample queues hold, as a
// sound card would, until nothing is left to play; answers the blocks
// played. The partial block waits for the feeder's idle flush, which needs
// 20 ms of the clock without new frames. Acts as the feeder: never call it
// while another thread feeds.
std::size_t PlayOutRecordedQueues();

}  // namespace terrivox
