/*
 * Drives StartPauseBreakWatcher with XTEST key presses on a focused test window and checks the
 * shared program state it changes: the low bit of Suspended, EndRequested, the held-keys set and
 * the lock-key change reports. Each test starts the watcher itself, and TearDown stops it before
 * the window and connection go away. Keys go through Key, which syncs after each event so the
 * server has it before the next step. Results are checked through Eventually, since the watcher's
 * reaction comes some time after the key.
 */
#include "host/x11_pause_break.h"

#include <gtest/gtest.h>

#include <string>

#include "display/held_keys.h"
#include "display/lock_keys.h"
#include "frame/run_state.h"
#include "headless/headless_machine.h"
#include "host/window_keys.h"
#include "host/x11_key_state.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "support/eventually.h"
#include "support/x_test_window.h"

namespace terrivox {
namespace {

class PauseBreakWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string whyNot;
    display_ = OpenTestDisplay(&whyNot);
    if (display_ == nullptr) GTEST_SKIP() << whyNot;
    int event, error, major, minor;
    // A skip here leaves display_ open and window_ at 0; TearDown still closes the connection and
    // destroys no window.
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) GTEST_SKIP() << "no XTEST extension";
    pause_ = XKeysymToKeycode(display_, XK_Pause);
    control_ = XKeysymToKeycode(display_, XK_Control_L);
    if (pause_ == 0 || control_ == 0) GTEST_SKIP() << "the keymap has no Pause or Control key";

    // A plain window, mapped and focused, stands in for the game's window.
    window_ = MapFocusedTestWindow(display_, 0);
  }

  void TearDown() override {
    // The watcher is stopped before the window it was started with is destroyed.
    StopPauseBreakWatcher();
    if (display_ != nullptr) {
      if (window_ != 0) XDestroyWindow(display_, window_);
      XCloseDisplay(display_);
    }
  }

  void Key(KeyCode key, bool press) {
    XTestFakeKeyEvent(display_, key, press ? True : False, CurrentTime);
    // XSync waits until the server has handled the fake event, so successive calls arrive in
    // order, e.g. Control before Pause.
    XSync(display_, False);
  }

  HeadlessMachine machine_;
  Display* display_ = nullptr;
  Window window_ = 0;
  KeyCode pause_ = 0;
  KeyCode control_ = 0;
};

TEST_F(PauseBreakWatcherTest, PausePausesTheProgram) {
  StartPauseBreakWatcher(window_, KeyboardKeyEvents());
  Key(pause_, true);
  // Only the low bit of Suspended is read as the pause; any other bits are ignored.
  ASSERT_TRUE(Eventually("the program paused", [] { return (Suspended.load() & 1) != 0; }));
  EXPECT_TRUE(EventIsPending());
  EXPECT_TRUE(HeldKeysContain(kKeyPause));
  Key(pause_, false);
  ASSERT_TRUE(Eventually("Pause released", [] { return !HeldKeysContain(kKeyPause); }));
  EXPECT_EQ(EndRequested.load(), 0);
}

TEST_F(PauseBreakWatcherTest, CtrlPauseIsBreakAndEndsTheProgram) {
  StartPauseBreakWatcher(window_, KeyboardKeyEvents());
  Key(control_, true);
  Key(pause_, true);
  // With Control held, Pause is taken as Break: the end is requested, kKeyBreak is held instead of
  // kKeyPause, and the pause bit stays clear.
  ASSERT_TRUE(Eventually("the end requested", [] { return EndRequested.load() != 0; }));
  EXPECT_TRUE(HeldKeysContain(kKeyBreak));
  EXPECT_EQ(Suspended.load() & 1, 0);
  // Ctrl goes up first: the release still releases Break.
  Key(control_, false);
  // Pause goes up after Control already has, and must still release Break rather than Pause, so
  // neither key is left held.
  Key(pause_, false);
  ASSERT_TRUE(Eventually("Break released", [] { return !HeldKeysContain(kKeyBreak); }));
  EXPECT_FALSE(HeldKeysContain(kKeyPause));
}

TEST_F(PauseBreakWatcherTest, OtherKeysAreLeftToTheWindow) {
  StartPauseBreakWatcher(window_, KeyboardKeyEvents());
  const KeyCode a = XKeysymToKeycode(display_, XK_a);
  ASSERT_NE(a, 0);
  Key(a, true);
  Key(a, false);
  Key(pause_, true);  // a marker: once it is seen, the letter has been passed over
  ASSERT_TRUE(Eventually("Pause held", [] { return HeldKeysContain(kKeyPause); }));
  EXPECT_FALSE(HeldKeysContain('a'));
  // A count of 1 shows that Pause is the only key held; the letter never entered the set.
  EXPECT_EQ(HeldKeyCount(), 1u);
  Key(pause_, false);
}

// The watcher follows the lock indicators: X11LockKeyOn answers its states,
// and the keyboard hears of each change (once at the start, too).
TEST_F(PauseBreakWatcherTest, FollowsTheLockKeysAndReportsTheirChanges) {
  const KeyCode numLock = XKeysymToKeycode(display_, XK_Num_Lock);
  if (numLock == 0) GTEST_SKIP() << "the keymap has no Num Lock key";
  // Nothing has been reported before the watcher starts.
  ASSERT_FALSE(LockKeyChangesReported());
  const bool before = ReadX11KeyState(PlatformKey::NumLock).toggled;
  StartPauseBreakWatcher(window_, KeyboardKeyEvents());
  // The first report is the one made at the watcher's start, before any key is tapped.
  ASSERT_TRUE(Eventually("the first report", [] { return TakeLockKeyChange(); }));
  EXPECT_TRUE(LockKeyChangesReported());
  EXPECT_EQ(X11LockKeyOn(PlatformKey::NumLock), before);
  for (const bool expected : {!before, before}) {  // switched, and back
    Key(numLock, true);
    Key(numLock, false);
    ASSERT_TRUE(Eventually("the change reported", [] { return TakeLockKeyChange(); }));
    EXPECT_EQ(X11LockKeyOn(PlatformKey::NumLock), expected);
    EXPECT_EQ(ReadX11KeyState(PlatformKey::NumLock).toggled, expected);
    EXPECT_EQ(X11LockKeyOn(PlatformKey::CapsLock), ReadX11KeyState(PlatformKey::CapsLock).toggled);
  }
  // Stopped, the watcher's states are no longer the answer.
  StopPauseBreakWatcher();
  // After the stop, X11LockKeyOn still follows Num Lock; the two taps leave the lock as it was
  // before the test.
  Key(numLock, true);
  Key(numLock, false);
  EXPECT_TRUE(Eventually("Num Lock switched without the watcher",
                         [&] { return X11LockKeyOn(PlatformKey::NumLock) == !before; }));
  Key(numLock, true);
  Key(numLock, false);
  EXPECT_TRUE(Eventually("Num Lock back", [&] { return X11LockKeyOn(PlatformKey::NumLock) == before; }));
}

}  // namespace
}  // namespace terrivox
