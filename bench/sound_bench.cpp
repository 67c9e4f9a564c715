// Synthesis and queueing of the game's longest sound, 100 ticks of silence
// (242307 frames, about 5.5 s): MakeToneSamples alone, and MakeToneSamples
// with QueueSamples as PlayTone runs them, minus the wait that follows.
// Runs on a real clock with the recording stand-in of the audio library; the
// queued blocks are thrown away between iterations.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "headless/recording_audio_library.h"
#include "platform/platform.h"
#include "runtime/runtime_startup.h"
#include "sound/audio_library.h"
#include "sound/audio_stream.h"
#include "sound/tone_queue.h"
#include "sound/tone_synthesis.h"

namespace terrivox {
namespace {

constexpr double kLongestSilenceSeconds = 100 / 18.2;
constexpr std::int64_t kLongestSilenceFrames = 242307;

// A real monotonic clock (the headless one takes a lock on every reading);
// nothing else of the platform is asked for.
class SteadyClockPlatform final : public Platform {
 public:
  std::uint32_t MillisecondCounter() override {
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count());
  }
  bool CalendarMilliseconds(std::int64_t*) override { return false; }
  bool LocalTime(std::int64_t, LocalTimeOfDay*) override { return false; }
  void Sleep(std::uint32_t milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
  void SleepAwaitingKey(std::uint32_t milliseconds) override { Sleep(milliseconds); }
  void WakeProgramThread() override {}
  [[noreturn]] void ParkForever() override { std::abort(); }
  DialogAnswer ShowMessageBox(std::string_view, std::string_view, DialogButtons) override {
    return DialogAnswer::Ok;
  }
  PlatformKeyState ReadKeyState(PlatformKey) override { return {}; }
  [[noreturn]] void EndProcess(int status) override { std::_Exit(status); }
  void ReportStartupFailure(std::string_view) override {}

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

class RealClockSound {
 public:
  RealClockSound() {
    InstallPlatform(&platform_);
    ResetRuntimeModules();
    InstallAudioLibrary(&RecordingAudioLibrary());
    StartAudio();
  }
  ~RealClockSound() {
    ResetRuntimeModules();
    InstallPlatform(nullptr);
  }

 private:
  SteadyClockPlatform platform_;
};

// Throws away the blocks waiting in the tone queue's ring.
void DiscardWaitingBlocks() {
  SoundQueue& queue = *FindSoundQueue(ToneQueueHandle.load());
  const std::uint32_t write = queue.writeIndex.load();
  for (std::uint32_t slot = queue.readIndex.load(); slot != write; slot = NextRingSlot(slot)) {
    delete queue.ring[slot];
    queue.ring[slot] = nullptr;
  }
  queue.readIndex.store(write);
}

void BM_MakeToneSamplesLongestSilence(benchmark::State& state) {
  for (auto _ : state) {
    ToneSamples tone = MakeToneSamples(0, kLongestSilenceSeconds, 1.0);
    benchmark::DoNotOptimize(tone.samples.get());
  }
  state.SetItemsProcessed(state.iterations() * kLongestSilenceFrames);
}
BENCHMARK(BM_MakeToneSamplesLongestSilence)->Unit(benchmark::kMillisecond);

void BM_MakeAndQueueLongestSilence(benchmark::State& state) {
  RealClockSound sound;
  // The first tone creates the queue; measure the steady state after it.
  ToneSamples first = MakeToneSamples(0, kLongestSilenceSeconds, 1.0);
  QueueSamples(std::move(first.samples), first.byteCount, false);
  DiscardWaitingBlocks();
  for (auto _ : state) {
    ToneSamples tone = MakeToneSamples(0, kLongestSilenceSeconds, 1.0);
    QueueSamples(std::move(tone.samples), tone.byteCount, false);
    state.PauseTiming();
    DiscardWaitingBlocks();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLongestSilenceFrames);
}
BENCHMARK(BM_MakeAndQueueLongestSilence)->Unit(benchmark::kMillisecond);

// The same for the game's most frequent sound, the 300 Hz beep (7204 frames).
void BM_MakeAndQueueBeep(benchmark::State& state) {
  RealClockSound sound;
  ToneSamples first = MakeToneSamples(300, 3 / 18.2, 1.0);
  QueueSamples(std::move(first.samples), first.byteCount, false);
  DiscardWaitingBlocks();
  for (auto _ : state) {
    ToneSamples tone = MakeToneSamples(300, 3 / 18.2, 1.0);
    QueueSamples(std::move(tone.samples), tone.byteCount, false);
    state.PauseTiming();
    DiscardWaitingBlocks();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 7204);
}
BENCHMARK(BM_MakeAndQueueBeep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace terrivox
