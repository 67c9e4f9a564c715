#pragma once
// Reading and measuring a 16-bit PCM WAV recording: the runs of sound in
// it, and the periods of a tone inside a run.

#include <cstdint>
#include <string>
#include <vector>

namespace terrivox::audio_e2e {

struct WaveRecording {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  std::vector<std::int16_t> samples;  // interleaved

  std::size_t frames() const { return channels == 0 ? 0 : samples.size() / static_cast<std::size_t>(channels); }
  std::int16_t at(std::size_t frame, int channel) const {
    return samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
  }
};

// False with a reason when the file is not a 16-bit PCM WAV file.
bool ReadWave(const std::string& path, WaveRecording* recording, std::string* problem);

// A stretch of frames [begin, end) whose magnitude reaches the threshold,
// with quiet gaps shorter than joinGap frames bridged.
struct SoundRun {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t length() const { return end - begin; }
};
std::vector<SoundRun> FindSoundRuns(const WaveRecording& recording, int channel, int threshold,
                                    std::size_t joinGap);

// Frames at which the signal rises through zero (negative or zero, then
// positive) inside the run.
std::vector<std::size_t> UpwardCrossings(const WaveRecording& recording, int channel, const SoundRun& run);

}  // namespace terrivox::audio_e2e
