#pragma once
// The emulated machine without a window or a sound card, for tests and the
// developer console. It installs a HeadlessPlatform (manual clock, recorded
// dialogs), prepares the runtime as the process start does, and runs a
// routine on a program thread of its own that halts whenever the routine
// waits for a key, parks, or ends the process. Its end stops the audio as
// the shutdown does, which frees every queued sample block, and gives back
// the screen pages and the audio stand-in's records.
//
//   HeadlessMachine machine;
//   machine.Start([] { SetScreenMode(7, 0, 0, kModeGiven); ReadKeys(1, 0, 0); });
//   ASSERT_EQ(machine.RunUntilHalt(), Halt::AwaitingKey);
//   ... read the page, push a key, machine.ResumeUntilHalt(), ...

#include <functional>
#include <thread>

#include "headless/headless_platform.h"

namespace terrivox {

class HeadlessMachine {
 public:
  HeadlessMachine();
  // A machine whose platform is set up (keys held, lock states) before the
  // runtime is prepared, as at a process start with that keyboard.
  explicit HeadlessMachine(const std::function<void(HeadlessPlatform&)>& setUpPlatform);
  ~HeadlessMachine();
  HeadlessMachine(const HeadlessMachine&) = delete;
  HeadlessMachine& operator=(const HeadlessMachine&) = delete;

  HeadlessPlatform& platform() { return platform_; }

  // Runs the routine on the program thread.
  void Start(std::function<void()> routine);
  // Waits until the routine waits for a key, parks or ends the process.
  Halt RunUntilHalt(std::uint32_t timeoutMilliseconds = 10'000);
  // Lets a routine that waits for a key go on, and waits for its next halt.
  Halt ResumeUntilHalt(std::uint32_t timeoutMilliseconds = 10'000);

  // Makes the calling thread the program thread instead (the console runs
  // operations on its own thread); key waits then unwind the operation.
  void AdoptCallingThread();

  // The machine has no feeder thread and no sound card. This plays out
  // every full block queued so far through the recording stand-in of the
  // audio library, as the feeder and a sound card would, and then forgets
  // what was played and handed over: a driver of a long session calls it
  // between steps to keep memory flat. The partial block waits for the
  // feeder's idle flush (20 ms of the manual clock without new frames), as
  // it does on the desktop. Call it while the program thread is halted, or
  // at least never while another thread feeds.
  void PlayOutQueuedSound();

 private:
  HeadlessPlatform platform_;
  std::thread program_;
};

}  // namespace terrivox
