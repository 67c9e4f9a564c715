#include "frame/headless_machine.h"

#include "frame/runtime_startup.h"
#include "platform/thread_unwind.h"
#include "sound/sound_queue.h"

namespace terrivox {

HeadlessMachine::HeadlessMachine() {
  InstallPlatform(&platform_);
  ResetRuntimeModules();
  PrepareRuntime(StartupOptions{.openAudioDevice = false, .enterExecutableFolder = false});
}

HeadlessMachine::~HeadlessMachine() {
  platform_.Teardown();
  if (program_.joinable()) program_.join();
  // No feeder ever drains a headless machine's sound queues: the blocks
  // its tones queued go with it.
  ResetSoundTable();
  InstallPlatform(nullptr);
}

void HeadlessMachine::Start(std::function<void()> routine) {
  program_ = std::thread([this, routine = std::move(routine)] {
    platform_.AdoptProgramThread();
    try {
      routine();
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

void HeadlessMachine::AdoptCallingThread() {
  platform_.AdoptProgramThread();
  platform_.SetKeyWaitsUnwind(true);
}

}  // namespace terrivox
