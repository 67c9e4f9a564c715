#pragma once
// The emulated machine without a window or a sound card, for tests and the
// developer console. It installs a HeadlessPlatform (manual clock, recorded
// dialogs), prepares the runtime as the process start does, and runs a
// routine on a program thread of its own that halts whenever the routine
// waits for a key, parks, or ends the process.
//
//   HeadlessMachine machine;
//   machine.Start([] { SetScreenMode(7, 0, 0, kModeGiven); ReadKeys(1, 0, 0); });
//   ASSERT_EQ(machine.RunUntilHalt(), Halt::AwaitingKey);
//   ... read the page, push a key, machine.ResumeUntilHalt(), ...

#include <functional>
#include <thread>

#include "platform/headless_platform.h"

namespace terrivox {

class HeadlessMachine {
 public:
  HeadlessMachine();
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

 private:
  HeadlessPlatform platform_;
  std::thread program_;
};

}  // namespace terrivox
