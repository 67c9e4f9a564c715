// The presentation thread's passes: what each does, and whether the next is
// due one period later by itself or only when someone asks for it.

#include <gtest/gtest.h>

#include <thread>

#include "display/held_keys.h"
#include "display/key_codes.h"
#include "display/key_down_up.h"
#include "display/lock_keys.h"
#include "display/read_keys.h"
#include "display/frame_slots.h"
#include "frame/run_state.h"
#include "frame/statement_check.h"
#include "headless/headless_machine.h"
#include "runtime/runtime_threads.h"
#include "screen/pixels.h"
#include "screen/screen_mode.h"
#include "sound/play_tone.h"
#include "support/eventually.h"

namespace terrivox {
namespace {

// A program that waits for a key: the screen stands still until it comes.
void WaitForAKey(HeadlessMachine& machine) {
  machine.Start([] { ReadKeys(1, 0, 0); });
  ASSERT_EQ(machine.RunUntilHalt(), Halt::AwaitingKey);
}

TEST(PresentationPass, NothingIsDueWhileTheProgramWaitsForAKeyInSilence) {
  HeadlessMachine machine;
  WaitForAKey(machine);
  LockKeysChanged();  // the platform reports the lock keys' changes
  EXPECT_FALSE(PresentationPass());
  EXPECT_FALSE(PresentationPass());
}

TEST(PresentationPass, PassesAreDueEveryPeriodWhileSomethingMayChange) {
  struct Case {
    const char* what;
    bool programWaits, locksReported, sound;
  } cases[] = {
      {"the program runs", false, true, false},
      {"the lock keys must be looked at", true, false, false},
      {"sound is on its way", true, true, true},
  };
  for (const Case& c : cases) {
    HeadlessMachine machine;
    if (c.programWaits) WaitForAKey(machine);
    if (c.locksReported) LockKeysChanged();
    if (c.sound) PlayTone(300, 3);  // a block and a partial one, which waits for its idle flush
    EXPECT_TRUE(PresentationPass()) << c.what;
    EXPECT_TRUE(PresentationPass()) << c.what;
  }
}

// Once changes are reported, a pass follows the lock keys only after a
// report: it no longer asks the platform on its own.
TEST(PresentationPass, FollowsTheLockKeysWhenTheirChangeIsReported) {
  HeadlessMachine machine;
  WaitForAKey(machine);
  LockKeysChanged();
  PresentationPass();
  ASSERT_FALSE(HeldKeysContain(kKeyNumLock));
  machine.platform().SetKeyState(PlatformKey::NumLock, {.down = false, .toggled = true});
  PresentationPass();
  PresentationPass();
  EXPECT_FALSE(HeldKeysContain(kKeyNumLock)) << "the pass looked without a report";
  LockKeysChanged();
  EXPECT_TRUE(TakeLockKeyChange());
  LockKeysChanged();
  EXPECT_FALSE(PresentationPass());
  EXPECT_TRUE(HeldKeysContain(kKeyNumLock));
  EXPECT_FALSE(TakeLockKeyChange());
}

// Without reports the lock keys are looked at on every second pass.
TEST(PresentationPass, LooksAtTheLockKeysOnEverySecondPassWithoutReports) {
  HeadlessMachine machine;
  WaitForAKey(machine);
  machine.platform().SetKeyState(PlatformKey::NumLock, {.down = false, .toggled = true});
  PresentationPass();
  PresentationPass();
  EXPECT_TRUE(HeldKeysContain(kKeyNumLock));
}

// Whether the window, taking the newest frame as its redraw does, finds the
// pixel in colour 4 (red).
bool WindowShowsRedAt(int x, int y) {
  bool changed = false;
  const FrameSlot* shown = ChooseShownFrame(&changed);
  return shown != nullptr && shown->width == 320 && shown->pixels[y * 320 + x] == 0xFFAA0000u;
}

// The program draws and waits for a key: the presentation thread, asleep
// otherwise, builds the frame of the finished page for the window; and again
// after the key's drawing. The window is closed at the end.
TEST(PresentationThread, ThePageDrawnBeforeEachKeyWaitReachesTheWindow) {
  HeadlessMachine machine;
  LockKeysChanged();
  machine.Start([] {
    SetScreenMode(7, 0, 0, kModeGiven);
    for (int key = 0; key < 2; ++key) {
      SetPixel(10 + key, 10, 4, kPixelColorGiven);
      ReadKeys(1, 0, 0);
      StatementCheck(0);  // parks once the shutdown has begun
    }
  });
  std::thread presentation(PresentationThreadBody);
  ASSERT_EQ(machine.RunUntilHalt(), Halt::AwaitingKey);
  EXPECT_TRUE(Eventually("the first page to reach the window", [] { return WindowShowsRedAt(10, 10); }));
  KeyDown('a');
  KeyUp('a');
  ASSERT_EQ(machine.ResumeUntilHalt(), Halt::AwaitingKey);
  EXPECT_TRUE(Eventually("the page after the key to reach the window", [] { return WindowShowsRedAt(11, 10); }));
  RequestClose();
  {
    const HangWatch watch("the close request to end the presentation thread");
    while (StopProgram.load() == 0) std::this_thread::yield();
    machine.platform().Resume();
    ShutdownAcks.fetch_or(kEventTimerEnded);  // no event-timer thread here
    presentation.join();
  }
  EXPECT_EQ(machine.platform().ExitStatus(), 0);
}

}  // namespace
}  // namespace terrivox
