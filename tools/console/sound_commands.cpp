// Console operations of the sound: PlayTone, and SaveSound, which writes
// what the tone queue has played into a WAV file.
//
// The console's machine has no sound card: the feeder hands its blocks to
// the recording stand-in of the audio library. SaveSound lets the queue go
// idle (so the partial block is completed with silence), feeds and plays
// every waiting block, and writes all the tone queue's source has played
// since the start as 16-bit stereo at 44100 Hz.

#include <cstdint>
#include <fstream>
#include <vector>

#include "console.h"
#include "platform/platform.h"
#include "sound/audio_stream.h"
#include "sound/play_tone.h"
#include "sound/recording_audio_library.h"
#include "sound/sound_queue.h"
#include "sound/tone_queue.h"

namespace terrivox::console {

namespace {

void DoPlayTone(const Line& line, std::string&) { PlayTone(line.Number(0), line.Number(1)); }

std::vector<std::int16_t> PlayEverythingQueued() {
  const SoundQueue* queue = FindSoundQueue(ToneQueueHandle.load());
  if (queue == nullptr) return {};
  // More than the feeder's 20 ms without new frames (the console's thread
  // is the program thread: its sleep moves the manual clock).
  SleepMilliseconds(21);
  do {
    PumpAudio();
  } while (PlayRecordedBuffers(queue->source, kPlaybackBuffers) > 0);
  return RecordedPlayedSamples(queue->source);
}

void PutLittle(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool WriteWave(const std::string& path, const std::vector<std::int16_t>& samples) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  PutLittle(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  PutLittle(out, 16, 4);
  PutLittle(out, 1, 2);                    // PCM
  PutLittle(out, 2, 2);                    // stereo
  PutLittle(out, kSampleRate, 4);
  PutLittle(out, kSampleRate * 4, 4);      // bytes a second
  PutLittle(out, 4, 2);                    // bytes a frame
  PutLittle(out, 16, 2);                   // bits a sample
  out.write("data", 4);
  PutLittle(out, dataBytes, 4);
  for (std::int16_t sample : samples) PutLittle(out, static_cast<std::uint16_t>(sample), 2);
  return static_cast<bool>(out);
}

void DoSaveSound(const Line& line, std::string&) {
  if (!WriteWave(line.Word(0), PlayEverythingQueued())) {
    throw UsageError{"SaveSound: cannot write " + line.Word(0)};
  }
}

}  // namespace

void RegisterSoundCommands(CommandTable& table) {
  Register(table, {"PlayTone", "FREQUENCY DURATION", DoPlayTone});
  Register(table, {"SaveSound", "FILE", DoSaveSound});
}

}  // namespace terrivox::console
