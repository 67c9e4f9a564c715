// The critical errors on the desktop platform: the program thread's body
// shows the one box and ends the process with status 0 (no box can be shown
// without a display).

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <new>

#include "frame/out_of_memory.h"
#include "host/desktop_platform.h"
#include "runtime/runtime_threads.h"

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

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' allocators report a request they cannot serve themselves
// and end the process; the new-handler is never asked.
constexpr bool kAllocatorAsksTheHandler = false;
#else
constexpr bool kAllocatorAsksTheHandler = true;
#endif

void* volatile allocated = nullptr;

// A request no allocator can serve (half the address space), made so that
// the compiler cannot drop it.
void AskForTooMuch() {
  volatile std::size_t size = std::numeric_limits<std::size_t>::max() / 2;
  allocated = ::operator new(size);
}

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
