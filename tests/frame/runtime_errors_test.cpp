/*
 * Tests the runtime error rules. RaiseError keeps the first error of a statement and turns zero
 * and negative numbers into 5. ErrorMessage and FormatErrorDialog build the box's text and
 * caption, and FindCriticalError looks up the numbers that end the process. A critical number
 * shows one Ok box and ends the process, leaving no error pending.
 */
#include "frame/runtime_errors.h"

#include <gtest/gtest.h>

#include "frame/error_dialog.h"
#include "frame/run_state.h"
#include "headless/headless_machine.h"

namespace terrivox {
namespace {

TEST(RaiseError, FirstErrorOfAStatementWins) {
  HeadlessMachine machine;
  EXPECT_EQ(RaiseError(9), 9u);
  // RaiseError answers the number now pending, so the second call answers 9, not 5.
  EXPECT_EQ(RaiseError(5), 9u);
  EXPECT_EQ(PendingErrorNumber(), 9u);
  // Raising an error also sets the event flag that the statement check looks at.
  EXPECT_TRUE(EventIsPending());
}

TEST(RaiseError, ZeroAndNegativeNumbersBecomeIllegalFunctionCall) {
  for (std::int32_t number : {0, -3, -2147483647 - 1}) {
    HeadlessMachine machine;
    // Even the lowest int32 gives 5, the number of Illegal function call.
    EXPECT_EQ(RaiseError(number), 5u) << number;
    EXPECT_EQ(PendingErrorNumber(), 5u) << number;
  }
}

TEST(ErrorMessage, ListedAndUnlistedNumbers) {
  struct Case {
    std::uint32_t number;
    const char* message;
    // clang-format off
  } cases[] = {
      {5, "Illegal function call"}, {6, "Overflow"}, {9, "Subscript out of range"},
      {13, "Type mismatch"}, {52, "Bad file name or number"}, {258, "Invalid handle"},
      {313, "Source and destination memory have been freed"},
      {11, "Unprintable error"}, {42, "Unprintable error"}, {314, "Unprintable error"},
      {0, "Unprintable error"},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(ErrorMessage(c.number), c.message) << c.number;
}

TEST(ErrorDialogText, CaptionAndThreeLines) {
  // The second argument is the line number shown in the box.
  const ErrorDialogText dialog = FormatErrorDialog(5, 312);
  EXPECT_EQ(dialog.caption, "Unhandled Error #5");
  EXPECT_EQ(dialog.text, "Line: 312 (in main module)\nIllegal function call\nContinue?");
  EXPECT_FALSE(dialog.critical);
}

TEST(ErrorDialogText, CriticalNumbersAskNothing) {
  const ErrorDialogText dialog = FormatErrorDialog(300, 7);
  EXPECT_EQ(dialog.caption, "Critical Error #300");
  EXPECT_EQ(dialog.text, "Line: 7 (in main module)\nMemory region out of range");
  EXPECT_TRUE(dialog.critical);
  // Together these place the critical range of FormatErrorDialog at 300 through 313, with both
  // ends included.
  EXPECT_FALSE(FormatErrorDialog(299, 1).critical);
  EXPECT_TRUE(FormatErrorDialog(313, 1).critical);
  EXPECT_FALSE(FormatErrorDialog(314, 1).critical);
}

TEST(CriticalErrors, TableOfCaptionsAndMessages) {
  struct Case {
    std::int32_t number;
    const char* caption;
    const char* message;
  } cases[] = {
      {11, "Critical Error", "Division by zero"},   {256, "Critical Error", "Out of stack space"},
      {257, "Critical Error #1", "Out of memory"},  {502, "Critical Error #2", "Out of memory"},
      {518, "Critical Error #18", "Out of memory"},
  };
  // Out of memory appears under several numbers, each with its own caption.
  for (const Case& c : cases) {
    CriticalError critical;
    ASSERT_TRUE(FindCriticalError(c.number, &critical)) << c.number;
    EXPECT_EQ(critical.caption, c.caption);
    EXPECT_EQ(critical.message, c.message);
  }
  CriticalError unused;
  // 300 is critical to FormatErrorDialog, yet it is not in this table; 501 and 519 sit just
  // outside the listed 502 and 518.
  for (std::int32_t number : {5, 300, 501, 519, 258}) EXPECT_FALSE(FindCriticalError(number, &unused)) << number;
}

TEST(CriticalErrors, EndTheProcessAfterOneBoxWithoutBecomingPending) {
  HeadlessMachine machine;
  machine.Start([] { RaiseError(11); });
  EXPECT_EQ(machine.RunUntilHalt(), Halt::ProcessEnded);
  EXPECT_EQ(machine.platform().ExitStatus(), 0);
  const auto dialogs = machine.platform().Dialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].caption, "Critical Error");
  EXPECT_EQ(dialogs[0].text, "Division by zero");
  EXPECT_EQ(dialogs[0].buttons, DialogButtons::Ok);
  // Nothing is left pending, because the process ended at the box.
  EXPECT_EQ(PendingErrorNumber(), 0u);
}

}  // namespace
}  // namespace terrivox
