// Console operations of the sound: PlayTone, and SaveSound, which writes
// what the tone queue has played into a WAV file.
//
// The console's machine has no sound card: the feeder hands its blocks to
// the recording stand-in of the audio library. SaveSound lets the queue go
// idle (so the partial block is completed with silence), feeds and plays
// every waiting block, and writes all the tone queue's source has played
// since the start as 16-bit stereo at 44100 Hz (the last 47 s or more of it,
// as the record of played sound is bounded; SaveSound says when it was cut).

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "console.h"
#include "headless/recording_audio_library.h"
#include "platform/platform.h"
#include "replay/save_file.h"
#include "sound/audio_stream.h"
#include "sound/play_tone.h"
#include "sound/sound_table.h"
#include "sound/tone_queue.h"

namespace terrivox::console {

namespace {

void DoPlayTone(const Line& line, std::string&) { PlayTone(line.Number(0), line.Number(1)); }

// What the tone queue's source has played, after everything queued has been
// played out; `dropped` gets the frames played so long ago that the record
// no longer holds them.
std::vector<std::int16_t> PlayEverythingQueued(std::uint64_t* dropped) {
  *dropped = 0;
  const SoundQueue* queue = FindSoundQueue(ToneQueueHandle.load());
  if (queue == nullptr) return {};
  // More than the feeder's 20 ms without new frames (the console's thread
  // is the program thread: its sleep moves the manual clock).
  SleepMilliseconds(21);
  PlayOutRecordedQueues();
  *dropped = RecordedDroppedFrames(queue->source);
  return RecordedPlayedSamples(queue->source);
}

void PutLittle(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The 44-byte header of a 16-bit stereo 44100 Hz PCM file.
std::string WaveHeader(std::uint32_t dataBytes) {
  std::string header = "RIFF";
  PutLittle(header, 36 + dataBytes, 4);
  header += "WAVEfmt ";
  PutLittle(header, 16, 4);
  PutLittle(header, 1, 2);  // PCM
  PutLittle(header, 2, 2);  // stereo
  PutLittle(header, kSampleRate, 4);
  PutLittle(header, kSampleRate * 4, 4);  // bytes a second
  PutLittle(header, 4, 2);                // bytes a frame
  PutLittle(header, 16, 2);               // bits a sample
  header += "data";
  PutLittle(header, dataBytes, 4);
  return header;
}

bool WriteWave(const std::string& path, const std::vector<std::int16_t>& samples, std::string* problem) {
  return SaveFile(
      path,
      [&](std::FILE* file, std::string*) {
        const std::string header = WaveHeader(static_cast<std::uint32_t>(samples.size() * 2));
        if (std::fwrite(header.data(), 1, header.size(), file) != header.size()) return false;
        std::string data;
        for (std::int16_t sample : samples) PutLittle(data, static_cast<std::uint16_t>(sample), 2);
        return std::fwrite(data.data(), 1, data.size(), file) == data.size();
      },
      problem);
}

void DoSaveSound(const Line& line, std::string& output) {
  std::uint64_t dropped = 0;
  const std::vector<std::int16_t> samples = PlayEverythingQueued(&dropped);
  std::string problem;
  if (!WriteWave(line.Word(0), samples, &problem)) throw UsageError{"SaveSound: " + problem};
  if (dropped > 0) {
    output = "SaveSound: the first " + std::to_string(dropped) +
             " frames played are no longer kept; the file holds the last " + std::to_string(samples.size() / 2) +
             "\n";
  }
}

}  // namespace

void RegisterSoundCommands(CommandTable& table) {
  Register(table, {"PlayTone", "FREQUENCY DURATION", DoPlayTone});
  Register(table, {"SaveSound", "FILE", DoSaveSound});
}

}  // namespace terrivox::console
