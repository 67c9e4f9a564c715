#include "headless/headless_machine.h"

#include "frame/out_of_memory.h"
#include "headless/recording_audio_library.h"
#include "platform/thread_unwind.h"
#include "runtime/runtime_startup.h"
#include "screen/screen_image.h"
#include "sound/audio_library.h"
#include "sound/audio_stream.h"

namespace terrivox {

HeadlessMachine::HeadlessMachine() : HeadlessMachine([](HeadlessPlatform&) {}) {}

HeadlessMachine::HeadlessMachine(const std::function<void(HeadlessPlatform&)>& setUpPlatform) {
  setUpPlatform(platform_);
  InstallPlatform(&platform_);
  InstallAudioLibrary(&RecordingAudioLibrary());
  ResetRuntimeModules();
  PrepareRuntime(StartupOptions{.enterExecutableFolder = false});
}

HeadlessMachine::~HeadlessMachine() {
  platform_.Teardown();
  if (program_.joinable()) program_.join();
  // What the machine holds goes with it: the sample blocks (as the shutdown
  // stops the audio), the screen pages and the stand-in's records.
  StopAudio();
  DiscardAllPages();
  ResetRecordedAudio();
  RemoveOutOfMemoryHandler();
  InstallPlatform(nullptr);
}

void HeadlessMachine::Start(std::function<void()> routine) {
  program_ = std::thread([this, routine = std::move(routine)] {
    platform_.AdoptProgramThread();
    try {
      CatchMemoryExhaustion(routine);
    } catch (const ThreadUnwind&) {
      return;
    }
    // A routine that simply returns has ended like a parked program.
    try {
      platform_.ParkForever();
    } catch (const ThreadUnwind&) {
    }
  });
}

Halt HeadlessMachine::RunUntilHalt(std::uint32_t timeoutMilliseconds) {
  return platform_.WaitForHalt(timeoutMilliseconds);
}

Halt HeadlessMachine::ResumeUntilHalt(std::uint32_t timeoutMilliseconds) {
  platform_.Resume();
  return platform_.WaitForHalt(timeoutMilliseconds);
}

void HeadlessMachine::PlayOutQueuedSound() {
  PlayOutRecordedQueues();
  ForgetRecordedSound();
}

void HeadlessMachine::AdoptCallingThread() {
  platform_.AdoptProgramThread();
  platform_.SetKeyWaitsUnwind(true);
}

}  // namespace terrivox
