/*
 * Checks that memory which cannot be had ends the process with one Ok box reading Out of memory,
 * whose caption comes from the number a CriticalAllocation puts in force. Each body runs on the
 * headless machine, and the recorded dialogs are then inspected. Tests that need the allocator to
 * call the new-handler are skipped when the sanitizer's allocator ends the process itself.
 */
#include "frame/out_of_memory.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "headless/headless_machine.h"
#include "support/too_much_memory.h"

namespace terrivox {
namespace {

using test_support::allocated;
using test_support::AskForTooMuch;
using test_support::kAllocatorAsksTheHandler;

// Expects the process to end with status 0 after exactly one Ok dialog with the given caption.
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
    // Puts 502 in force, which the critical table captions #2.
    const CriticalAllocation tableCannotGrow(502);
    AskForTooMuch();
  });
  ExpectOneOutOfMemoryBox(machine, "Critical Error #2");
}

TEST(OutOfMemory, AnArrayLengthThatCannotBeExpressedEndsTheSameWay) {
  // Thrown by the new-expression itself, before any allocator is asked.
  HeadlessMachine machine;
  machine.Start([] {
    // Being volatile, the negative length is not seen at compile time, so the failure comes at run
    // time.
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
