// The turn-change signal of the game played through OpenAL Soft for real:
// its wave writer records what the library mixes, in real time, while a
// program thread plays the tones and a feeder thread pumps at the cadence of
// the presentation thread. The recording must hold an 1800 Hz tone of about
// 219 ms, about 2.2 s of silence, and the tone again, each tone whole.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "host/desktop_platform.h"
#include "host/openal_library.h"
#include "runtime/runtime_startup.h"
#include "sound/audio_feeder.h"
#include "sound/audio_library.h"
#include "sound/audio_stream.h"
#include "sound/play_tone.h"
#include "support/eventually.h"
#include "wave_recording.h"

namespace terrivox {
namespace {

using namespace audio_e2e;

constexpr int kRate = 44100;

// A private folder with the OpenAL Soft configuration that sends the
// output to a WAV file.
std::string PrepareWaveWriter() {
  char folder[] = "/tmp/terrivox-audio-XXXXXX";
  if (mkdtemp(folder) == nullptr) return "";
  const std::string wave = std::string(folder) + "/out.wav";
  const std::string config = std::string(folder) + "/alsoft.conf";
  std::ofstream(config) << "[general]\nsample-type = int16\nchannels = stereo\nfrequency = 44100\n"
                        << "[wave]\nfile = " << wave << "\n";
  setenv("ALSOFT_CONF", config.c_str(), 1);
  setenv("ALSOFT_DRIVERS", "wave", 1);
  return wave;
}

double Milliseconds(std::size_t frames) { return frames * 1000.0 / kRate; }

TEST(ToneRecording, TurnChangeSignalPlaysWholeThroughTheLibrary) {
  const std::string wave = PrepareWaveWriter();
  ASSERT_FALSE(wave.empty());

  static DesktopPlatform platform;
  InstallPlatform(&platform);
  // OpenAL Soft 1.19's wave writer goes on writing, after a pause of the
  // device, where the pause left its file: over the header. The device
  // keeps mixing here (a slow build's feeder can find the queue empty
  // between the tones); the pause itself has tests of its own.
  static AudioLibrary library = OpenAlLibrary();
  library.PauseDevice = nullptr;
  library.ResumeDevice = nullptr;
  InstallAudioLibrary(&library);
  ResetRuntimeModules();
  PrepareRuntime(StartupOptions{.enterExecutableFolder = false});
  ASSERT_TRUE(AudioStarted());

  std::atomic<bool> feeding{true};
  std::thread feeder([&] {
    while (feeding.load()) {
      SleepMilliseconds(15);
      SleepMilliseconds(1);
      PumpAudio();
    }
  });
  std::thread program([] {
    PlayTone(1800, 4);
    PlayTone(0, 40);
    PlayTone(1800, 4);
  });
  JoinWithin(program, "the tones' hold of the program thread to end");
  // The program is held until about a quarter of a second before the end
  // of the silence; the last tone, the idle flush and the mixer follow.
  SleepMilliseconds(1000);
  feeding.store(false);
  JoinWithin(feeder, "the feeder thread to end");
  StopAudio();

  WaveRecording recording;
  std::string problem;
  ASSERT_TRUE(ReadWave(wave, &recording, &problem)) << problem;
  EXPECT_EQ(recording.channels, 2);
  EXPECT_EQ(recording.sampleRate, kRate);
  ASSERT_GT(recording.frames(), 9678u + 96923u + 9678u);

  for (int channel = 0; channel < 2; ++channel) {
    SCOPED_TRACE(channel == 0 ? "left" : "right");
    int peak = 0;
    for (std::size_t frame = 0; frame < recording.frames(); ++frame) {
      peak = std::max(peak, std::abs(static_cast<int>(recording.at(frame, channel))));
    }
    ASSERT_GT(peak, 8000);
    // Runs of sound: anything above a tenth of the peak, with quiet spells
    // shorter than a few periods counted as part of the run.
    const std::vector<SoundRun> runs = FindSoundRuns(recording, channel, peak / 10, 100);
    ASSERT_EQ(runs.size(), 2u);

    for (const SoundRun& run : runs) {
      // 9678 frames (219.5 ms) of tone, minus the few frames near zero at its ends.
      EXPECT_NEAR(Milliseconds(run.length()), 219.4, 1.0);
      // Every period is 24 or 25 frames (44100 / 1800 = 24.5): no dropout,
      // no repeated or missing stretch inside the tone.
      const std::vector<std::size_t> crossings = UpwardCrossings(recording, channel, run);
      ASSERT_GE(crossings.size(), 390u);
      for (std::size_t i = 1; i < crossings.size(); ++i) {
        const std::size_t period = crossings[i] - crossings[i - 1];
        ASSERT_TRUE(period == 24 || period == 25) << "period of " << period << " frames at " << crossings[i];
      }
      const double frequency =
          (crossings.size() - 1) * static_cast<double>(kRate) / (crossings.back() - crossings.front());
      EXPECT_NEAR(frequency, 1800, 2);
      // Every period reaches the crest: no clicks down or up in between.
      for (std::size_t i = 1; i < crossings.size(); ++i) {
        int high = 0;
        int low = 0;
        for (std::size_t frame = crossings[i - 1]; frame < crossings[i]; ++frame) {
          high = std::max<int>(high, recording.at(frame, channel));
          low = std::min<int>(low, recording.at(frame, channel));
        }
        ASSERT_GT(high, peak * 9 / 10) << "at " << crossings[i];
        ASSERT_LT(low, -peak * 9 / 10) << "at " << crossings[i];
      }
    }
    // 96923 frames of silence (2197.8 ms) between the tones, give or take
    // the quiet frames at the tone ends; a feeder that let the source run
    // dry would have stretched it.
    EXPECT_NEAR(Milliseconds(runs[1].begin - runs[0].end), 2197.8, 1.0);
  }
  // A failing run keeps its recording for a look.
  if (!HasFailure()) std::filesystem::remove_all(std::filesystem::path(wave).parent_path());
}

}  // namespace
}  // namespace terrivox
