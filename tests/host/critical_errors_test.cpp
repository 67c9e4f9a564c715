// The critical errors on the desktop platform: the program thread's body
// shows the one box and ends the process with status 0 (no box can be shown
// without a display).

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "frame/out_of_memory.h"
#include "host/desktop_platform.h"
#include "runtime/runtime_threads.h"
#include "support/too_much_memory.h"

namespace terrivox {
namespace {

// An arithmetic fault on the program thread is the critical error 11: one
// message box, then the process ends with status 0. (The fault is raised as
// the signal itself: a real division by zero is undefined behaviour in C++.)
TEST(ArithmeticFault, EndsTheProcessWithStatusZero) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the critical box is shown from the signal handler, whose allocations the thread "
                  "sanitizer reports as signal-unsafe by design";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        unsetenv("DISPLAY");  // no box can be shown: it returns at once
        static DesktopPlatform platform;
        InstallPlatform(&platform);
        ProgramThreadBody([] { std::raise(SIGFPE); });
        std::exit(3);  // not reached
      },
      testing::ExitedWithCode(0), "");
}

using test_support::AskForTooMuch;
using test_support::kAllocatorAsksTheHandler;

// On the desktop the program thread's body ends the process with status 0
// after the box (none can be shown without a display).
TEST(OutOfMemory, EndsTheDesktopProcessWithStatusZero) {
  if (!kAllocatorAsksTheHandler) GTEST_SKIP() << "the sanitizer's allocator ends the process itself";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        unsetenv("DISPLAY");
        static DesktopPlatform platform;
        InstallPlatform(&platform);
        InstallOutOfMemoryHandler();
        ProgramThreadBody([] { AskForTooMuch(); });
        std::exit(3);  // not reached
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace terrivox
