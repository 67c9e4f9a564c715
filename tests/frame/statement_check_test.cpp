/*
 * Tests what EndOfStatement and StatementCheck do when an event is pending. With nothing behind
 * the event they clear its flag. An error brings the unhandled-error box and then goes on or ends
 * as answered, while a critical number ends the process. A pause comes before any dialog, and a
 * shutdown parks the program. Bodies run on the headless machine, which hands control back at each
 * key wait, and scripted answers stand in for the user.
 */
#include "frame/statement_check.h"

#include <gtest/gtest.h>

#include <vector>

#include "frame/exit_program.h"
#include "frame/run_state.h"
#include "frame/runtime_errors.h"
#include "headless/headless_machine.h"
#include "platform/platform.h"

namespace terrivox {
namespace {

// Stands for a key wait, so the test gets control back at a known point.
void AwaitKey() { ThePlatform().SleepAwaitingKey(10); }

TEST(StatementCheck, ClearsEventPendingWhenNothingIsToBeDone) {
  HeadlessMachine machine;
  // An event with no error, pause or stop behind it only has its flag cleared.
  RequestEvent();
  StatementCheck(1);
  EXPECT_FALSE(EventIsPending());
  EXPECT_TRUE(machine.platform().Dialogs().empty());
}

TEST(StatementCheck, AnsweringYesClearsTheErrorAndGoesOn) {
  HeadlessMachine machine;
  // The scripted answer is taken by the next Yes/No dialog.
  machine.platform().ScriptAnswer(DialogAnswer::Yes);
  machine.Start([] {
    RaiseError(9);
    RaiseError(5);  // a second error in the same statement is not recorded
    EndOfStatement(312);
    AwaitKey();
  });
  // Reaching AwaitKey shows the program went on after the box.
  ASSERT_EQ(machine.RunUntilHalt(), Halt::AwaitingKey);
  const auto dialogs = machine.platform().Dialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].caption, "Unhandled Error #9");
  EXPECT_EQ(dialogs[0].text, "Line: 312 (in main module)\nSubscript out of range\nContinue?");
  EXPECT_EQ(dialogs[0].buttons, DialogButtons::YesNo);
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(EndRequested.load(), 0);
}

TEST(StatementCheck, AnsweringNoEndsTheProgramThroughTheShutdown) {
  HeadlessMachine machine;
  machine.platform().ScriptAnswer(DialogAnswer::No);
  machine.Start([] {
    RaiseError(13);
    EndOfStatement(4);
    AwaitKey();  // not reached
  });
  // Parked rather than ended: the No answer goes through the end request, and the program thread
  // parks and acknowledges this in ShutdownAcks.
  EXPECT_EQ(machine.RunUntilHalt(), Halt::Parked);
  EXPECT_EQ(EndRequested.load(), 1);
  EXPECT_EQ(ShutdownAcks.load() & kProgramThreadParked, kProgramThreadParked);
}

TEST(StatementCheck, CriticalDialogNumberShowsOkAndEndsTheProcess) {
  HeadlessMachine machine;
  machine.Start([] {
    RaiseError(300);
    EndOfStatement(21);
  });
  EXPECT_EQ(machine.RunUntilHalt(), Halt::ProcessEnded);
  EXPECT_EQ(machine.platform().ExitStatus(), 0);
  const auto dialogs = machine.platform().Dialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].caption, "Critical Error #300");
  EXPECT_EQ(dialogs[0].text, "Line: 21 (in main module)\nMemory region out of range");
  EXPECT_EQ(dialogs[0].buttons, DialogButtons::Ok);
}

TEST(StatementCheck, PauseComesBeforeTheErrorDialog) {
  HeadlessMachine machine;
  // Set before the start, so the check pauses ahead of the error dialog.
  Suspended.store(1);
  machine.Start([] {
    RaiseError(5);
    EndOfStatement(7);
    AwaitKey();
  });
  // The pause waits for a key: every 10 ms look hands control to the driver.
  for (int look = 0; look < 5; ++look) {
    ASSERT_EQ(look == 0 ? machine.RunUntilHalt() : machine.ResumeUntilHalt(), Halt::AwaitingKey) << look;
  }
  EXPECT_TRUE(machine.platform().Dialogs().empty());
  // Each of the five looks slept 10 ms, and no box has shown yet.
  EXPECT_EQ(machine.platform().ProgramSleeps(), std::vector<std::uint32_t>(5, 10u));
  Suspended.store(0);
  ASSERT_EQ(machine.ResumeUntilHalt(), Halt::AwaitingKey);  // now in AwaitKey
  // The sixth sleep is AwaitKey's own, reached only after the box.
  EXPECT_EQ(machine.platform().ProgramSleepCount(), 6u);
  ASSERT_EQ(machine.platform().Dialogs().size(), 1u);
  EXPECT_EQ(machine.platform().Dialogs()[0].caption, "Unhandled Error #5");
}

TEST(StatementCheck, ShutdownParksAPausedProgram) {
  HeadlessMachine machine;
  Suspended.store(1);
  machine.Start([] {
    RequestEvent();
    EndOfStatement(1);
    AwaitKey();  // not reached
  });
  ASSERT_EQ(machine.RunUntilHalt(), Halt::AwaitingKey);
  ASSERT_EQ(machine.ResumeUntilHalt(), Halt::AwaitingKey);
  // StopProgram together with a new event lets the paused check see the shutdown on its next look.
  StopProgram.store(1);
  RequestEvent();
  EXPECT_EQ(machine.ResumeUntilHalt(), Halt::Parked);
  // ShutdownAcks holds the parked flag and nothing else.
  EXPECT_EQ(ShutdownAcks.load(), kProgramThreadParked);
}

TEST(ExitProgram, RequestsTheEndAndParks) {
  HeadlessMachine machine;
  // ExitProgram parks without showing any dialog, just as a No answer does.
  machine.Start([] { ExitProgram(); });
  EXPECT_EQ(machine.RunUntilHalt(), Halt::Parked);
  EXPECT_EQ(EndRequested.load(), 1);
  EXPECT_TRUE(machine.platform().Dialogs().empty());
}

}  // namespace
}  // namespace terrivox
