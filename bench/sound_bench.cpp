// Synthesis and queueing of the game's longest sound, 100 ticks of silence
// (242307 frames, about 5.5 s): MakeToneSamples alone, and MakeToneSamples
// with QueueSamples as PlayTone runs them, minus the wait that follows.
// Runs on the desktop platform's clock with the recording stand-in of the
// audio library; the queued blocks are thrown away between iterations.

#include <benchmark/benchmark.h>

#include "headless/recording_audio_library.h"
#include "host/desktop_platform.h"
#include "runtime/runtime_startup.h"
#include "sound/audio_library.h"
#include "sound/audio_stream.h"
#include "sound/tone_queue.h"
#include "sound/tone_synthesis.h"

namespace terrivox {
namespace {

constexpr double kLongestSilenceSeconds = 100 / 18.2;
constexpr std::int64_t kLongestSilenceFrames = 242307;

// The desktop clock (the headless one takes a lock on every reading).
class DesktopSound {
 public:
  DesktopSound() {
    InstallPlatform(&platform_);
    ResetRuntimeModules();
    InstallAudioLibrary(&RecordingAudioLibrary());
    StartAudio();
  }
  ~DesktopSound() {
    ResetRuntimeModules();
    InstallPlatform(nullptr);
  }

 private:
  DesktopPlatform platform_;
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
  DesktopSound sound;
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
  DesktopSound sound;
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
