#include "display/end_program.h"
#include "frame/exit_program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "display/key_down_up.h"
#include "display/key_queue.h"
#include "frame/run_state.h"
#include "game/start_game.h"
#include "headless/headless_machine.h"
#include "runtime/runtime_threads.h"
#include "screen/screen_image.h"
#include "screen/screen_mode.h"
#include "screen/text_output.h"
#include "support/eventually.h"

namespace terrivox {
namespace {

// True when any pixel of text row 25 holds ink.
bool LastRowHasInk() {
  const ScreenImage& page = DrawingPage();
  for (int y = 192; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (LoadByte(page.pixels[y * 320 + x]) != 0) return true;
    }
  }
  return false;
}

void TypeKey(KeyCode code) {
  KeyDown(code);
  KeyUp(code);
}

TEST(EndProgram, DiscardsTypedAheadKeysAndEndsOnTheNextKey) {
  HeadlessMachine machine;
  TypeKey('a');
  TypeKey('b');
  machine.Start([] {
    OpenGameScreen();
    EndProgram();
  });
  ASSERT_EQ(machine.RunUntilHalt(), Halt::AwaitingKey);
  EXPECT_TRUE(LastRowHasInk());
  EXPECT_EQ(DrawingPage().cursorRow, 25);
  EXPECT_EQ(DrawingPage().cursorColumn, 26);  // behind "Press any key to continue"
  EXPECT_EQ(EndRequested.load(), 0);
  // The typed-ahead keys did not count: the program still waits.
  EXPECT_EQ(machine.ResumeUntilHalt(), Halt::AwaitingKey);
  EXPECT_EQ(EndRequested.load(), 0);
  TypeKey(' ');
  EXPECT_EQ(machine.ResumeUntilHalt(), Halt::Parked);
  EXPECT_EQ(EndRequested.load(), 1);
}

TEST(EndProgram, ShutdownWhileWaitingParksWithoutAKey) {
  HeadlessMachine machine;
  machine.Start([] { EndProgram(); });
  ASSERT_EQ(machine.RunUntilHalt(), Halt::AwaitingKey);
  StopProgram.store(1);
  RequestEvent();
  EXPECT_EQ(machine.ResumeUntilHalt(), Halt::Parked);
  EXPECT_EQ(EndRequested.load(), 0);
}

TEST(StartGame, OpeningLeavesTheTextScreenForTheGraphicsPage) {
  HeadlessMachine machine;
  machine.Start([] { StartGame(); });
  ASSERT_EQ(machine.RunUntilHalt(), Halt::AwaitingKey);
  const ScreenImage& page = DrawingPage();
  EXPECT_EQ(page.mode, 7);
  EXPECT_EQ(page.font, 8);
  EXPECT_EQ(VisiblePage(), &page);
}

// The presentation thread and the event-timer thread end a program that
// waits for a key when the window is closed; the process ends with status 0.
TEST(Shutdown, CloseRequestEndsTheProcessThroughTheRuntimeThreads) {
  HeadlessMachine machine;
  machine.Start([] { StartGame(); });
  ASSERT_EQ(machine.RunUntilHalt(), Halt::AwaitingKey);
  std::thread eventTimer(EventTimerThreadBody);
  PresentationRunning.store(1);
  std::thread presentation(PresentationThreadBody);
  RequestClose();
  {
    const HangWatch watch("the close request to end the runtime threads");
    // The shutdown waits for the program thread to park at its next poll.
    while (StopProgram.load() == 0) std::this_thread::yield();
    machine.platform().Resume();
    presentation.join();
    eventTimer.join();
  }
  EXPECT_EQ(machine.platform().ExitStatus(), 0);
  EXPECT_EQ(ShutdownAcks.load(), kProgramThreadParked | kEventTimerEnded);
  EXPECT_EQ(machine.RunUntilHalt(), Halt::Parked);
}

// The shutdown's first step wakes whoever waits for it: the event-timer
// thread, asleep since it started, ends and says so; a key wait of the
// program thread is woken to find StopProgram set.
TEST(Shutdown, BeginningWakesTheEventTimerAndTheProgramThread) {
  HeadlessMachine machine;
  auto eventTimer = std::async(std::launch::async, EventTimerThreadBody);
  const std::uint64_t programWakes = machine.platform().ProgramWakeups();
  EXPECT_EQ(ShutdownAcks.load() & kEventTimerEnded, 0u);
  BeginShutdown();
  EXPECT_EQ(StopProgram.load(), 1);
  EXPECT_TRUE(EventIsPending());
  EXPECT_EQ(machine.platform().ProgramWakeups(), programWakes + 1);
  const bool ended = eventTimer.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  if (!ended) StopProgram.notify_all();  // so that the thread ends before the test does
  ASSERT_TRUE(ended) << "the event-timer thread did not wake";
  EXPECT_EQ(ShutdownAcks.load(), kEventTimerEnded);
}

TEST(Shutdown, EndRequestedByTheProgramEndsTheProcess) {
  HeadlessMachine machine;
  std::thread eventTimer(EventTimerThreadBody);
  std::thread presentation(PresentationThreadBody);
  machine.Start([] { ExitProgram(); });
  JoinWithin(presentation, "the presentation thread to end");
  JoinWithin(eventTimer, "the event-timer thread to end");
  EXPECT_EQ(machine.platform().ExitStatus(), 0);
  EXPECT_TRUE(machine.platform().Dialogs().empty());
}

}  // namespace
}  // namespace terrivox
