#include "frame/out_of_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>

#include "headless/headless_machine.h"

namespace terrivox {
namespace {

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

void ExpectOneOutOfMemoryBox(HeadlessMachine& machine, const char* caption) {
  EXPECT_EQ(machine.RunUntilHalt(), Halt::ProcessEnded);
  EXPECT_EQ(machine.platform().ExitStatus(), 0);
  const auto dialogs = machine.platform().Dialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].caption, caption);
  EXPECT_EQ(dialogs[0].text, "Out of memory");
  EXPECT_EQ(dialogs[0].buttons, DialogButtons::Ok);
}

TEST(OutOfMemory, AnAllocationThatCannotBeHadIsTheCriticalError257) {
  if (!kAllocatorAsksTheHandler) GTEST_SKIP() << "the sanitizer's allocator ends the process itself";
  HeadlessMachine machine;
  machine.Start([] { AskForTooMuch(); });
  ExpectOneOutOfMemoryBox(machine, "Critical Error #1");
}

TEST(OutOfMemory, TheImageTableRaisesItsOwnNumber) {
  if (!kAllocatorAsksTheHandler) GTEST_SKIP() << "the sanitizer's allocator ends the process itself";
  HeadlessMachine machine;
  machine.Start([] {
    const CriticalAllocation tableCannotGrow(502);
    AskForTooMuch();
  });
  ExpectOneOutOfMemoryBox(machine, "Critical Error #2");
}

TEST(OutOfMemory, AnArrayLengthThatCannotBeExpressedEndsTheSameWay) {
  // Thrown by the new-expression itself, before any allocator is asked.
  HeadlessMachine machine;
  machine.Start([] {
    volatile std::int64_t length = -1;
    allocated = new std::int32_t[length];
  });
  ExpectOneOutOfMemoryBox(machine, "Critical Error #1");
}

TEST(OutOfMemory, TheNumberInForceIsRestoredAfterItsScope) {
  if (!kAllocatorAsksTheHandler) GTEST_SKIP() << "the sanitizer's allocator ends the process itself";
  HeadlessMachine machine;
  machine.Start([] {
    { const CriticalAllocation stackCannotGrow(503); }
    AskForTooMuch();
  });
  ExpectOneOutOfMemoryBox(machine, "Critical Error #1");
}

}  // namespace
}  // namespace terrivox
