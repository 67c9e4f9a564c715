/*
 * Drives KeyDown, KeyUp, SyncLockKeys and the focus handlers through a HeadlessMachine and checks
 * what they leave behind: the three keyboard flag bytes in low memory, the held-key set with its
 * entries for Scroll Lock on and Insert mode on, the queued keystrokes, the Suspended pause bit,
 * EndRequested, the full-screen request and the wakeup counters of the program thread and the
 * window. Each test, and each case of a table-driven loop, constructs its own HeadlessMachine
 * before any key is pressed. Start-up lock and modifier states come from HeadlessPlatform key
 * states set in the machine's constructor callback, or set before a sync or focus call.
 */
#include "display/key_down_up.h"

#include <gtest/gtest.h>

#include <vector>

#include "display/frame_builder.h"
#include "display/held_keys.h"
#include "display/keyboard_flags.h"
#include "display/lock_keys.h"
#include "display/presentation.h"
#include "display/queued_keystrokes.h"
#include "display/window_wake.h"
#include "frame/low_memory.h"
#include "frame/run_state.h"
#include "headless/headless_machine.h"

namespace terrivox {
namespace {

// The three low-memory keyboard bytes in the order Flags reads them; the defaulted equality lets
// EXPECT_EQ compare all three at once, and the operator below prints them in hex when a comparison
// fails.
struct FlagBytes {
  std::uint8_t flags1, flags2, status;
  bool operator==(const FlagBytes&) const = default;
};

std::ostream& operator<<(std::ostream& out, const FlagBytes& f) {
  return out << std::hex << "{0x" << int(f.flags1) << ", 0x" << int(f.flags2) << ", 0x" << int(f.status) << "}";
}

// Reads kKeyboardFlags1, kKeyboardFlags2 and kKeyboardStatus afresh on each call, so a test sees
// the bytes as the last key event left them.
FlagBytes Flags() {
  return {LowMemoryByte(kKeyboardFlags1), LowMemoryByte(kKeyboardFlags2), LowMemoryByte(kKeyboardStatus)};
}

// Only bit 0 of Suspended is treated as the pause flag here.
bool Paused() { return (Suspended.load() & 1) != 0; }

// Marks Num, Caps and Scroll Lock as toggled on but not down on the platform; the machine's held
// keys change only when SyncLockKeys runs.
void SwitchEveryLockOn(HeadlessPlatform& platform) {
  for (const PlatformKey lock : {PlatformKey::NumLock, PlatformKey::CapsLock, PlatformKey::ScrollLock}) {
    platform.SetKeyState(lock, {.down = false, .toggled = true});
  }
}

TEST(KeyboardFlags, NumLockOnAtStartUp) {
  {
    HeadlessMachine machine;
    // With no platform state set, both flag bytes are clear and the status byte reads 0x10, the
    // value every later expectation starts from.
    EXPECT_EQ(Flags(), (FlagBytes{0x00, 0x00, 0x10}));
  }
  // A Num Lock already toggled on when the machine is built is taken as a held kKeyNumLock and
  // sets 0x20 in the first byte, without queuing a keystroke.
  HeadlessMachine machine([](HeadlessPlatform& platform) {
    platform.SetKeyState(PlatformKey::NumLock, {.down = false, .toggled = true});
  });
  EXPECT_TRUE(HeldKeysContain(kKeyNumLock));
  EXPECT_EQ(Flags(), (FlagBytes{0x20, 0x00, 0x10}));
  EXPECT_TRUE(QueuedKeystrokes().empty());
}

// The table shows the split: left and right Shift have their own bits in the first byte, either
// Ctrl gives 0x04 and either Alt 0x08 there, but only the left ones set 0x01 or 0x02 in the second
// byte and only the right ones add 0x01 or 0x02 to the status byte. A plain letter changes
// nothing.
TEST(KeyboardFlags, EachHeldKeyAndState) {
  struct Case {
    KeyCode held;
    FlagBytes flags;
  } cases[] = {
      {kKeyRightShift, {0x01, 0x00, 0x10}}, {kKeyLeftShift, {0x02, 0x00, 0x10}},
      {kKeyRightCtrl, {0x04, 0x00, 0x11}},  {kKeyLeftCtrl, {0x04, 0x01, 0x10}},
      {kKeyRightAlt, {0x08, 0x00, 0x12}},   {kKeyLeftAlt, {0x08, 0x02, 0x10}},
      {kScrollLockOn, {0x10, 0x00, 0x10}},  {kKeyNumLock, {0x20, 0x00, 0x10}},
      {kKeyCapsLock, {0x40, 0x00, 0x10}},   {kInsertModeOn, {0x80, 0x00, 0x10}},
      {kKeyPause, {0x00, 0x08, 0x10}},      {kKeyScrollLock, {0x00, 0x10, 0x10}},
      {kKeyInsert, {0x00, 0x80, 0x10}},     {'a', {0x00, 0x00, 0x10}},
  };
  for (const Case& c : cases) {
    HeadlessMachine machine;
    // AddHeldKey skips KeyDown, so no toggling, pausing or queuing happens before
    // UpdateKeyboardFlags recomputes the bytes.
    AddHeldKey(c.held);
    UpdateKeyboardFlags();
    EXPECT_EQ(Flags(), c.flags) << c.held;
  }
}

TEST(KeyboardFlags, ModifierPressAndReleaseRewriteTheBytes) {
  HeadlessMachine machine;
  KeyDown(kKeyLeftCtrl);
  KeyDown(kKeyRightAlt);
  // Left Ctrl gives 0x04 and 0x01 in the second byte, right Alt gives 0x08 and 0x02 in the status
  // byte: 0x04 | 0x08 = 0x0C, 0x01, and 0x10 | 0x02 = 0x12.
  EXPECT_EQ(Flags(), (FlagBytes{0x0C, 0x01, 0x12}));
  KeyUp(kKeyLeftCtrl);
  // Releasing left Ctrl removes its 0x04 and 0x01; right Alt's 0x08 and 0x12 remain.
  EXPECT_EQ(Flags(), (FlagBytes{0x08, 0x00, 0x12}));
  KeyUp(kKeyRightAlt);
  EXPECT_EQ(Flags(), (FlagBytes{0x00, 0x00, 0x10}));
  EXPECT_EQ(HeldKeyCount(), 0u);
  EXPECT_TRUE(QueuedKeystrokes().empty());
}

TEST(KeyDown, CodeZeroIsHeldUnderItsOwnCode) {
  HeadlessMachine machine;
  // Code 0 is kept in the held set as kCharacterZero rather than 0, and KeyUp(0) maps the same way
  // to remove it.
  KeyDown(0);
  EXPECT_TRUE(HeldKeysContain(kCharacterZero));
  EXPECT_FALSE(HeldKeysContain(0));
  KeyUp(0);
  EXPECT_FALSE(HeldKeysContain(kCharacterZero));
}

TEST(KeyDown, HeldKeysHasNoDuplicates) {
  HeadlessMachine machine;
  // Auto-repeat arrives as repeated KeyDown without KeyUp: the held set keeps one entry while each
  // repeat queues its own keystroke.
  for (int i = 0; i < 3; ++i) KeyDown('r');  // a repeating key
  EXPECT_EQ(HeldKeyCount(), 1u);
  EXPECT_EQ(QueuedKeystrokes().size(), 3u);  // one keystroke per repeat
  KeyUp('r');
  // A second KeyUp for a key no longer held leaves the count at zero.
  KeyUp('r');
  EXPECT_EQ(HeldKeyCount(), 0u);
}

TEST(KeyDown, InsertTogglesOnItsFirstPressOnly) {
  HeadlessMachine machine;
  KeyDown(kKeyInsert);
  EXPECT_TRUE(HeldKeysContain(kInsertModeOn));
  EXPECT_EQ(Flags().flags1, 0x80);
  EXPECT_EQ(Flags().flags2, 0x80);  // the Insert key is held
  // Repeats while Insert stays down do not toggle again; only a press after a release does, so the
  // later press and release turn Insert mode off.
  KeyDown(kKeyInsert);              // repeats
  KeyDown(kKeyInsert);
  EXPECT_TRUE(HeldKeysContain(kInsertModeOn));
  KeyUp(kKeyInsert);
  // Releasing the key clears 0x80 in the second byte while Insert mode's 0x80 in the first byte
  // stays.
  EXPECT_EQ(Flags(), (FlagBytes{0x80, 0x00, 0x10}));
  KeyDown(kKeyInsert);  // a new press
  KeyUp(kKeyInsert);
  EXPECT_FALSE(HeldKeysContain(kInsertModeOn));
  EXPECT_EQ(Flags(), (FlagBytes{0x00, 0x00, 0x10}));
  // Every press and repeat is queued.
  const std::vector<Keystroke> queued = QueuedKeystrokes();
  // Three keystrokes from the first hold plus one from the later press: all four are character 0
  // with scan 0x52, repeats included.
  ASSERT_EQ(queued.size(), 4u);
  for (const Keystroke& key : queued) EXPECT_EQ(key, (Keystroke{0, 0x52}));
}

// With Shift, Ctrl or Alt held, Insert still queues exactly one keystroke but Insert mode stays
// off.
TEST(KeyDown, InsertWithAModifierDoesNotToggle) {
  for (KeyCode modifier : {kKeyLeftShift, kKeyRightCtrl, kKeyLeftAlt}) {
    HeadlessMachine machine;
    KeyDown(modifier);
    KeyDown(kKeyInsert);
    EXPECT_FALSE(HeldKeysContain(kInsertModeOn)) << modifier;
    EXPECT_EQ(QueuedKeystrokes().size(), 1u) << modifier;
  }
}

// Scroll Lock toggles like Insert, on the first press of each hold only, but queues no keystroke
// and, without Ctrl, requests no end.
TEST(KeyDown, ScrollLockKeyTogglesOnFirstPressOnly) {
  HeadlessMachine machine;
  KeyDown(kKeyScrollLock);
  EXPECT_TRUE(HeldKeysContain(kScrollLockOn));
  KeyDown(kKeyScrollLock);  // repeat
  EXPECT_TRUE(HeldKeysContain(kScrollLockOn));
  EXPECT_EQ(Flags(), (FlagBytes{0x10, 0x10, 0x10}));
  KeyUp(kKeyScrollLock);
  EXPECT_EQ(Flags(), (FlagBytes{0x10, 0x00, 0x10}));
  KeyDown(kKeyScrollLock);
  KeyUp(kKeyScrollLock);
  EXPECT_FALSE(HeldKeysContain(kScrollLockOn));
  EXPECT_TRUE(QueuedKeystrokes().empty());
  EXPECT_EQ(EndRequested.load(), 0);
}

// Ends come from Break with or without Ctrl, Ctrl+Scroll Lock and F4 with either Alt; F4 alone,
// Ctrl+F4 and Alt with another function key do not end. An ending key queues nothing and leaves
// the pause bit clear.
TEST(KeyDown, EndingKeys) {
  struct Case {
    const char* name;
    KeyCode modifier;  // 0: none
    KeyCode key;
    bool ends;
  } cases[] = {
      {"Break", 0, kKeyBreak, true},
      {"Ctrl+Break", kKeyLeftCtrl, kKeyBreak, true},
      {"Ctrl+Scroll Lock", kKeyRightCtrl, kKeyScrollLock, true},
      {"Alt+F4", kKeyLeftAlt, kKeyF4, true},
      {"right Alt+F4", kKeyRightAlt, kKeyF4, true},
      {"F4", 0, kKeyF4, false},
      {"Ctrl+F4", kKeyLeftCtrl, kKeyF4, false},
      {"Alt+F5", kKeyLeftAlt, 0x3F00, false},
  };
  for (const Case& c : cases) {
    HeadlessMachine machine;
    if (c.modifier != 0) KeyDown(c.modifier);
    KeyDown(c.key);
    EXPECT_EQ(EndRequested.load() != 0, c.ends) << c.name;
    if (c.ends) {
      EXPECT_TRUE(QueuedKeystrokes().empty()) << c.name;
      EXPECT_FALSE(Paused()) << c.name;
    }
  }
}

// After Pause, releases are ignored; the next press resumes and is swallowed, held but not queued,
// and only the press after it reaches the queue, here 'b' with scan 0x30.
TEST(KeyDown, PauseThenTheFirstKeyOnlyResumesTheSecondIsQueued) {
  HeadlessMachine machine;
  KeyDown(kKeyPause);
  EXPECT_TRUE(Paused());
  // Pausing leaves EventIsPending reporting true.
  EXPECT_TRUE(EventIsPending());
  KeyUp(kKeyPause);
  KeyUp('a');  // releases do not resume
  EXPECT_TRUE(Paused());
  KeyDown('a');
  EXPECT_FALSE(Paused());
  EXPECT_TRUE(HeldKeysContain('a'));
  EXPECT_TRUE(QueuedKeystrokes().empty());
  KeyUp('a');
  KeyDown('b');
  const std::vector<Keystroke> queued = QueuedKeystrokes();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0], (Keystroke{'b', 0x30}));
}

// Who tells the waiting threads: a queued keystroke and a pause wake the
// program thread (its key wait, its statement check); the key that ends a
// pause wakes it and the window, which shows what was built meanwhile.
TEST(KeyDown, WakesTheProgramThreadAndTheWindowWhenThereIsSomethingForThem) {
  struct Case {
    const char* name;
    std::vector<KeyCode> before;  // pressed first, not counted
    KeyCode key;
    std::uint64_t programWakes, windowWakes;
  } cases[] = {
      {"a character is queued", {}, 'a', 1, 0},
      {"an extended key is queued", {}, kKeyUp, 1, 0},
      {"a modifier queues nothing", {}, kKeyLeftShift, 0, 0},
      {"a key with no keystroke for its modifiers", {kKeyLeftCtrl}, '1', 0, 0},
      {"Pause asks for the statement check", {}, kKeyPause, 1, 0},
      {"the key that ends a pause", {kKeyPause}, 'a', 1, 1},
      {"Num Lock switched on ends a pause", {kKeyPause}, kKeyNumLock, 1, 1},
      {"Alt+Enter queues nothing", {kKeyLeftAlt}, 13, 0, 0},
  };
  // Wakeup counts are read after the before keys, so only the measured key's effect is compared; a
  // held Ctrl with '1' queues nothing and wakes nobody, while ending a pause wakes both threads
  // once.
  for (const Case& c : cases) {
    HeadlessMachine machine;
    for (KeyCode key : c.before) KeyDown(key);
    const std::uint64_t programWakes = machine.platform().ProgramWakeups();
    const std::uint64_t windowWakes = WindowWakeups();
    KeyDown(c.key);
    EXPECT_EQ(machine.platform().ProgramWakeups() - programWakes, c.programWakes) << c.name;
    EXPECT_EQ(WindowWakeups() - windowWakes, c.windowWakes) << c.name;
  }
}

TEST(KeyDown, AKeystrokeDroppedFromAFullQueueWakesNobody) {
  HeadlessMachine machine;
  // Fifteen presses fill the queue; the sixteenth, 'b', is dropped and leaves the program wakeup
  // count where it was.
  for (int key = 0; key < 15; ++key) KeyDown('a');
  const std::uint64_t programWakes = machine.platform().ProgramWakeups();
  KeyDown('b');
  EXPECT_EQ(QueuedKeystrokes().size(), 15u);
  EXPECT_EQ(machine.platform().ProgramWakeups(), programWakes);
}

// Num Lock alone only toggles its 0x20 bit; with Ctrl held it pauses as Pause does.
TEST(KeyDown, CtrlNumLockPausesNumLockAloneDoesNot) {
  HeadlessMachine machine;
  KeyDown(kKeyNumLock);
  EXPECT_FALSE(Paused());
  EXPECT_EQ(Flags().flags1, 0x20);
  KeyUp(kKeyNumLock);
  KeyDown(kKeyLeftCtrl);
  KeyDown(kKeyNumLock);
  EXPECT_TRUE(Paused());
  EXPECT_TRUE(EventIsPending());
}

// Alt+Enter steps the presentation from windowed: the first press requests stretched full screen
// with SmoothScaling 0 and forces a frame, the second keeps stretched and sets SmoothScaling to 1.
// Neither press reaches the key queue.
TEST(KeyDown, AltEnterCyclesThePresentationAndNeverReachesTheQueue) {
  HeadlessMachine machine;
  ASSERT_EQ(FullScreenMode.load(), kWindowed);
  ForceFrame.store(0);
  KeyDown(kKeyLeftAlt);
  KeyDown(13);
  EXPECT_EQ(FullScreenRequest.load(), kFullScreenStretched);
  EXPECT_EQ(SmoothScaling.load(), 0);
  EXPECT_EQ(ForceFrame.load(), 1);
  KeyUp(13);
  KeyDown(13);
  EXPECT_EQ(FullScreenRequest.load(), kFullScreenStretched);
  EXPECT_EQ(SmoothScaling.load(), 1);
  EXPECT_TRUE(QueuedKeystrokes().empty());
  // Enter without Alt is a keystroke.
  KeyUp(kKeyLeftAlt);
  // Once Alt is released, Enter is queued as an ordinary keystroke and SmoothScaling keeps its
  // value.
  KeyDown(13);
  EXPECT_EQ(QueuedKeystrokes().size(), 1u);
  EXPECT_EQ(SmoothScaling.load(), 1);
}

// While paused, Alt+Enter only resumes: the resuming press is consumed, so FullScreenRequest stays
// kNoRequest.
TEST(KeyDown, TheKeyThatEndsAPauseDoesNotCycleThePresentation) {
  HeadlessMachine machine;
  KeyDown(kKeyLeftAlt);
  KeyDown(kKeyPause);
  KeyDown(13);
  EXPECT_FALSE(Paused());
  EXPECT_EQ(FullScreenRequest.load(), kNoRequest);
}

// SyncLockKeys copies each platform toggled state into the held keys, Scroll Lock as
// kScrollLockOn: all three on gives 0x10 | 0x20 | 0x40 = 0x70.
TEST(SyncLockKeys, FollowsThePlatformsLockStates) {
  HeadlessMachine machine;
  HeadlessPlatform& platform = machine.platform();
  SwitchEveryLockOn(platform);
  SyncLockKeys();
  EXPECT_TRUE(HeldKeysContain(kKeyNumLock));
  EXPECT_TRUE(HeldKeysContain(kKeyCapsLock));
  EXPECT_TRUE(HeldKeysContain(kScrollLockOn));
  EXPECT_EQ(Flags(), (FlagBytes{0x70, 0x00, 0x10}));
  // A second sync with unchanged states adds no duplicates; the count stays three.
  SyncLockKeys();  // nothing changed
  EXPECT_EQ(HeldKeyCount(), 3u);
  platform.SetKeyState(PlatformKey::CapsLock, {});
  platform.SetKeyState(PlatformKey::ScrollLock, {});
  SyncLockKeys();
  EXPECT_EQ(Flags(), (FlagBytes{0x20, 0x00, 0x10}));
  platform.SetKeyState(PlatformKey::NumLock, {});
  SyncLockKeys();
  EXPECT_EQ(Flags(), (FlagBytes{0x00, 0x00, 0x10}));
  EXPECT_EQ(HeldKeyCount(), 0u);
  EXPECT_TRUE(QueuedKeystrokes().empty());
}

// Num Lock switched on through a sync counts as a press and ends the pause, with the flags rebuilt
// afterwards; switched off it is no press, so the second pause survives.
TEST(SyncLockKeys, NumLockOnEndsAPauseNumLockOffDoesNot) {
  HeadlessMachine machine;
  HeadlessPlatform& platform = machine.platform();
  KeyDown(kKeyPause);
  platform.SetKeyState(PlatformKey::NumLock, {.down = false, .toggled = true});
  SyncLockKeys();
  EXPECT_FALSE(Paused());
  EXPECT_EQ(Flags().flags1, 0x20);  // updated after the press all the same
  KeyDown(kKeyPause);
  platform.SetKeyState(PlatformKey::NumLock, {});
  SyncLockKeys();
  EXPECT_TRUE(Paused());
  EXPECT_EQ(Flags().flags1, 0x00);
}

TEST(InitKeyboardState, LockStatesAndHeldModifiers) {
  HeadlessMachine machine([](HeadlessPlatform& platform) {
    platform.SetKeyState(PlatformKey::ScrollLock, {.down = false, .toggled = true});
    platform.SetKeyState(PlatformKey::CapsLock, {.down = false, .toggled = true});
    platform.SetKeyState(PlatformKey::LeftShift, {.down = true, .toggled = false});
    platform.SetKeyState(PlatformKey::RightAlt, {.down = true, .toggled = false});
  });
  // Scroll Lock on 0x10, Caps Lock 0x40, left Shift 0x02 and right Alt 0x08 make 0x5A; right Alt
  // also adds 0x02 to the status byte, giving 0x12. Nothing is paused, ended or queued.
  EXPECT_EQ(Flags(), (FlagBytes{0x10 | 0x40 | 0x02 | 0x08, 0x00, 0x12}));
  EXPECT_FALSE(Paused());
  EXPECT_EQ(EndRequested.load(), 0);
  EXPECT_TRUE(QueuedKeystrokes().empty());
}

// A Scroll Lock key already down at start-up is held (0x10 in the second byte) and also toggles
// Scroll Lock on (0x10 in the first), as a first press would.
TEST(InitKeyboardState, AScrollLockKeyHeldAtStartUpCountsAsItsFirstPress) {
  HeadlessMachine machine([](HeadlessPlatform& platform) {
    platform.SetKeyState(PlatformKey::ScrollLock, {.down = true, .toggled = false});
  });
  EXPECT_TRUE(HeldKeysContain(kKeyScrollLock));
  EXPECT_TRUE(HeldKeysContain(kScrollLockOn));
  EXPECT_EQ(Flags(), (FlagBytes{0x10, 0x10, 0x10}));
}

TEST(KeyboardFocus, LostLetsEveryHeldKeyGoButTheLockAndModeStates) {
  HeadlessMachine machine;
  HeadlessPlatform& platform = machine.platform();
  SwitchEveryLockOn(platform);
  SyncLockKeys();
  // Insert first: with a modifier held it would not switch Insert mode on.
  for (const KeyCode code : {kKeyInsert, kKeyLeftAlt, kKeyRightCtrl, kKeyLeftShift, KeyCode{'6'}}) KeyDown(code);
  KeyDown(kKeyPause);
  ASSERT_TRUE(HeldKeysContain(kInsertModeOn));
  const std::size_t queued = QueuedKeystrokes().size();

  // Losing focus drops every key physically held, Pause and the modifiers included, but keeps the
  // four state entries; the pause bit and the queue are untouched.
  KeyboardFocusLost();
  EXPECT_EQ(HeldKeyCount(), 4u);  // Num Lock, Caps Lock, Scroll Lock on, Insert mode on
  for (const KeyCode state : {kKeyNumLock, kKeyCapsLock, kScrollLockOn, kInsertModeOn}) {
    EXPECT_TRUE(HeldKeysContain(state)) << state;
  }
  // 0x10 + 0x20 + 0x40 + 0x80 = 0xF0 from the four states; the second byte is 0 with no key held.
  EXPECT_EQ(Flags(), (FlagBytes{0xF0, 0x00, 0x10}));
  EXPECT_TRUE(Paused());  // the pause goes on
  EXPECT_EQ(QueuedKeystrokes().size(), queued);
}

TEST(KeyboardFocus, RegainedTakesShiftCtrlAndAltFromThePlatform) {
  HeadlessMachine machine;
  HeadlessPlatform& platform = machine.platform();
  KeyDown(kKeyRightShift);  // released while the focus was elsewhere
  KeyDown(kKeyPause);
  platform.SetKeyState(PlatformKey::LeftCtrl, {.down = true, .toggled = false});
  platform.SetKeyState(PlatformKey::RightAlt, {.down = true, .toggled = false});

  // Regaining focus replaces the held Shift, Ctrl and Alt with what the platform reports: right
  // Shift, released meanwhile, goes, and left Ctrl and right Alt come in.
  KeyboardFocusRegained();
  EXPECT_FALSE(HeldKeysContain(kKeyRightShift));
  EXPECT_TRUE(HeldKeysContain(kKeyLeftCtrl));
  EXPECT_TRUE(HeldKeysContain(kKeyRightAlt));
  // 0x04 | 0x08 = 0x0C; the second byte is 0x01 for left Ctrl plus 0x08 for Pause, still held, =
  // 0x09; the status byte is 0x12 from right Alt.
  EXPECT_EQ(Flags(), (FlagBytes{0x0C, 0x09, 0x12}));
  EXPECT_TRUE(Paused());  // a modifier found held does not end the pause
  EXPECT_TRUE(QueuedKeystrokes().empty());

  // The keys then count with their modifiers: Ctrl+Alt+a takes Alt's column.
  KeyDown(' ');  // resumes
  // With Ctrl and Alt both held, 'a' takes the Alt column: character 0 with scan 0x1E.
  KeyDown('a');
  EXPECT_EQ(QueuedKeystrokes(), (std::vector<Keystroke>{{0, 0x1E}}));
}

}  // namespace
}  // namespace terrivox
