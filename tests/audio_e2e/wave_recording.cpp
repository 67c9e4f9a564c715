/*
 * Reads a WAV file whole into memory and walks its RIFF chunks: the format comes from "fmt " and
 * the interleaved 16-bit samples from "data". Two measures then work on the filled recording.
 * FindSoundRuns marks the stretches of sound, and UpwardCrossings finds the periods inside one of
 * those runs.
 */
#include "wave_recording.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace terrivox::audio_e2e {

namespace {

// Reads a little-endian value: bytes 10 27 00 00 (hex) give 10000. The top byte is cast first,
// because shifting a byte promoted to int into bit 31 would overflow int.
std::uint32_t Little32(const unsigned char* bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}
std::uint16_t Little16(const unsigned char* bytes) { return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8); }

}  // namespace

bool ReadWave(const std::string& path, WaveRecording* recording, std::string* problem) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *problem = "cannot open " + path;
    return false;
  }
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    *problem = "not a RIFF WAVE file";
    return false;
  }
  bool haveFormat = false;
  // Each chunk is an 8-byte header (4-byte id, 32-bit size) followed by its body. The walk stops
  // once no whole header fits.
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const unsigned char* chunk = bytes.data() + at;
    std::size_t size = Little32(chunk + 4);
    const std::size_t body = at + 8;
    // Fields sit at fixed offsets in the body: tag at 0, channels at 2, rate at 4, bits at 14. So
    // the body needs at least 16 bytes in the file.
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && body + 16 <= bytes.size()) {
      const std::uint16_t format = Little16(chunk + 8);
      recording->channels = Little16(chunk + 10);
      recording->sampleRate = static_cast<int>(Little32(chunk + 12));
      recording->bitsPerSample = Little16(chunk + 22);
      // 1 is PCM; 0xFFFE is the extensible form, whose sub-format says PCM.
      if (format != 1 && format != 0xFFFE) {
        *problem = "not PCM";
        return false;
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat || recording->bitsPerSample != 16) {
        *problem = "no 16-bit format before the data";
        return false;
      }
      // A writer cut off before it finished leaves the size unset: take the rest.
      if (size == 0 || body + size > bytes.size()) size = bytes.size() - body;
      // An odd trailing byte is dropped.
      recording->samples.resize(size / 2);
      for (std::size_t i = 0; i < recording->samples.size(); ++i) {
        recording->samples[i] = static_cast<std::int16_t>(Little16(bytes.data() + body + 2 * i));
      }
      return true;
    }
    // Bodies are padded to even length: a 17-byte body puts the next chunk 18 bytes past this
    // body's start.
    at = body + size + (size & 1);
  }
  *problem = "no data chunk";
  return false;
}

std::vector<SoundRun> FindSoundRuns(const WaveRecording& recording, int channel, int threshold,
                                    std::size_t joinGap) {
  std::vector<SoundRun> runs;
  for (std::size_t frame = 0; frame < recording.frames(); ++frame) {
    if (std::abs(recording.at(frame, channel)) < threshold) continue;
    // With joinGap 100 and a run ending (exclusive) at 500, sound at frame 599 joins the run (99 <
    // 100), but sound at 600 starts a new one.
    if (!runs.empty() && frame - runs.back().end < joinGap) {
      runs.back().end = frame + 1;
    } else {
      runs.push_back({frame, frame + 1});
    }
  }
  return runs;
}

std::vector<std::size_t> UpwardCrossings(const WaveRecording& recording, int channel, const SoundRun& run) {
  std::vector<std::size_t> crossings;
  // Starts at begin + 1 so the previous frame is still inside the run. A rise at run.begin itself
  // is never counted.
  for (std::size_t frame = run.begin + 1; frame < run.end; ++frame) {
    if (recording.at(frame, channel) > 0 && recording.at(frame - 1, channel) <= 0) crossings.push_back(frame);
  }
  return crossings;
}

}  // namespace terrivox::audio_e2e
