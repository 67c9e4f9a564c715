/*
 * Turns the window's keyboard callbacks into key codes, held keys and queued keystrokes.
 * CharacterKeyCode and SpecialKeyCode map a reported character or special key to a KeyCode. The
 * down callbacks record held keys and queue keystrokes, and ReadKeys drains that queue. Each
 * callback test builds a HeadlessMachine first, per case where cases loop, and expects an empty
 * queue and no held keys at its start. A release must free its press even when the window reports
 * another character or key for it, so KeyCounterparts gives every code that counts as the same
 * physical key.
 */
#include "host/keyboard_callbacks.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "display/held_keys.h"
#include "display/key_release.h"
#include "display/presentation.h"
#include "display/queued_keystrokes.h"
#include "display/read_keys.h"
#include "frame/run_state.h"
#include "headless/headless_machine.h"

namespace terrivox {
namespace {

constexpr int kCtrl = kCtrlModifier;
constexpr int kShift = kShiftModifier;

// With Ctrl, characters 1 to 26 become letters, lower case unless Shift is also set: 26 with Ctrl
// gives 'z', and with Shift 'Z'. Character 10 with Ctrl gives 13 instead. Without Ctrl, or outside
// 1 to 26, the character is unchanged. The one exception is 127, which becomes kKeyDelete with or
// without Ctrl.
TEST(CharacterKeyCode, TheCtrlRuleAndDelete) {
  struct Case {
    unsigned char character;
    int modifiers;
    KeyCode code;
  } cases[] = {
      {'a', 0, 'a'},
      {1, kCtrl, 'a'},           // Ctrl+A
      {1, kCtrl | kShift, 'A'},  // Ctrl+Shift+A
      {26, kCtrl, 'z'},
      {26, kCtrl | kShift, 'Z'},
      {10, kCtrl, 13},  // Ctrl+Enter as the window reports it
      {10, kCtrl | kShift, 13},
      {13, kCtrl, 'm'},
      {27, kCtrl, 27},  // beyond 26: unchanged
      {0, kCtrl, 0},
      {1, 0, 1},  // without Ctrl: unchanged
      {10, 0, 10},
      {1, kShift | kAltModifier, 1},
      {127, 0, kKeyDelete},
      {127, kCtrl, kKeyDelete},
      {128, kCtrl, 128},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharacterKeyCode(c.character, c.modifiers), c.code) << int(c.character) << " " << c.modifiers;
  }
}

// Every key missing from the table, including an unknown 1000, maps to 0, which the callbacks
// treat as a key to ignore.
TEST(SpecialKeyCode, TheTableAndTheKeysItIgnores) {
  struct Case {
    int key;
    KeyCode code;
    // clang-format off
  } cases[] = {
      {GLUT_KEY_F1, 0x3B00},         {GLUT_KEY_F5, 0x3F00},          {GLUT_KEY_F10, 0x4400},
      {GLUT_KEY_F11, 0x8500},        {GLUT_KEY_F12, 0x8600},         {GLUT_KEY_LEFT, 0x4B00},
      {GLUT_KEY_UP, 0x4800},         {GLUT_KEY_RIGHT, 0x4D00},       {GLUT_KEY_DOWN, 0x5000},
      {GLUT_KEY_PAGE_UP, 0x4900},    {GLUT_KEY_PAGE_DOWN, 0x5100},   {GLUT_KEY_HOME, 0x4700},
      {GLUT_KEY_END, 0x4F00},        {GLUT_KEY_INSERT, 0x5200},      {GLUT_KEY_SHIFT_L, 100304},
      {GLUT_KEY_SHIFT_R, 100303},    {GLUT_KEY_CTRL_L, 100306},      {GLUT_KEY_CTRL_R, 100305},
      {GLUT_KEY_ALT_L, 100308},      {GLUT_KEY_ALT_R, 100307},
      // Ignored.
      {GLUT_KEY_NUM_LOCK, 0},        {GLUT_KEY_BEGIN, 0},            {GLUT_KEY_DELETE, 0},
      {GLUT_KEY_SUPER_L, 0},         {GLUT_KEY_SUPER_R, 0},          {0, 0},
      {13, 0},                       {1000, 0},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(SpecialKeyCode(c.key), c.code) << c.key;
}

// The queue keeps the raw character 1 with scan code 0x1E, not the letter that CharacterKeyCode
// makes of it. Shift held alongside Ctrl leaves the stored keystroke unchanged.
TEST(KeyboardCallbacks, CtrlAIsStoredAsCharacterOneWithItsScanCode) {
  for (int modifiers : {kCtrl, kCtrl | kShift}) {
    HeadlessMachine machine;
    SpecialKeyDown(GLUT_KEY_CTRL_L);
    if (modifiers & kShift) SpecialKeyDown(GLUT_KEY_SHIFT_L);
    CharacterKeyDown(1, modifiers);
    const std::vector<Keystroke> queued = QueuedKeystrokes();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0], (Keystroke{1, 0x1E}));
  }
}

// The digit is queued with its character. The arrow is queued as character 0 with its scan code,
// so ReadKeys returns a NUL for it.
TEST(KeyboardCallbacks, KeypadEightWithAndWithoutNumLock) {
  HeadlessMachine machine;
  CharacterKeyDown('8', 0);  // Num Lock on: the digit
  CharacterKeyUp('8', 0);
  SpecialKeyDown(GLUT_KEY_UP);  // Num Lock off: the up arrow
  SpecialKeyUp(GLUT_KEY_UP);
  const std::vector<Keystroke> queued = QueuedKeystrokes();
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[0], (Keystroke{'8', 0x09}));
  EXPECT_EQ(queued[1], (Keystroke{0, 0x48}));
  EXPECT_EQ(ReadKeys(1, 0, 0), "8");
  EXPECT_EQ(ReadKeys(1, 0, 0), std::string(1, '\0'));
  EXPECT_EQ(HeldKeyCount(), 0u);
}

// These keys map to 0, so they are neither held nor queued.
TEST(KeyboardCallbacks, IgnoredSpecialKeysDoNothing) {
  HeadlessMachine machine;
  for (int key : {GLUT_KEY_NUM_LOCK, GLUT_KEY_BEGIN, GLUT_KEY_SUPER_L}) {
    SpecialKeyDown(key);
    SpecialKeyUp(key);
  }
  EXPECT_EQ(HeldKeyCount(), 0u);
  EXPECT_TRUE(QueuedKeystrokes().empty());
}

// Held under kKeyDelete but queued as character 0 with scan code 0x53, the way the arrow keys are
// queued.
TEST(KeyboardCallbacks, DeleteArrivesAsCharacter127) {
  HeadlessMachine machine;
  CharacterKeyDown(127, 0);
  EXPECT_TRUE(HeldKeysContain(kKeyDelete));
  CharacterKeyUp(127, 0);
  EXPECT_FALSE(HeldKeysContain(kKeyDelete));
  const std::vector<Keystroke> queued = QueuedKeystrokes();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0], (Keystroke{0, 0x53}));
}

// SpecialKeyDown is given no modifiers, so Alt+F4 is recognised only from the Alt key held through
// the callbacks. F4 after Alt's release ends nothing, and F4 with the right Alt held sets
// EndRequested.
TEST(KeyboardCallbacks, ModifierKeysFromTheWindowAreHeldAndReleased) {
  HeadlessMachine machine;
  SpecialKeyDown(GLUT_KEY_ALT_L);
  CharacterKeyDown(13, kAltModifier);  // Alt+Enter
  EXPECT_TRUE(QueuedKeystrokes().empty());
  EXPECT_EQ(FullScreenRequest.load(), kFullScreenStretched);
  CharacterKeyUp(13, kAltModifier);
  SpecialKeyUp(GLUT_KEY_ALT_L);
  SpecialKeyDown(GLUT_KEY_F4);
  EXPECT_EQ(EndRequested.load(), 0);
  SpecialKeyUp(GLUT_KEY_F4);
  SpecialKeyDown(GLUT_KEY_ALT_R);
  SpecialKeyDown(GLUT_KEY_F4);  // Alt+F4
  EXPECT_EQ(EndRequested.load(), 1);
}

// A release reported as a different character than its press.
TEST(KeyboardCallbacks, ReleasesMatchTheirPressesWhenTheCharacterChanged) {
  struct Case {
    const char* name;
    unsigned char down;
    int downModifiers;
    unsigned char up;
    int upModifiers;
  } cases[] = {
      {"^ released as 6 (Shift up first)", '^', kShift, '6', 0},
      {"6 released as ^ (Shift down meanwhile)", '6', 0, '^', kShift},
      {"P released as p", 'P', kShift, 'p', 0},
      {"p released as P (Caps Lock)", 'p', 0, 'P', kShift},
      {"! released as 1", '!', kShift, '1', 0},
      {"Ctrl+A released as a (Ctrl up first)", 1, kCtrl, 'a', 0},
      {"a released as Ctrl+A (Ctrl down meanwhile)", 'a', 0, 1, kCtrl},
      {"Ctrl+2 (character 0) released as 2", 0, kCtrl, '2', 0},
      {"Ctrl+3 (Escape's character) released as 3", 27, kCtrl, '3', 0},
      {"3 released as Ctrl+3", '3', 0, 27, kCtrl},
      {"Ctrl+8 (Delete's character) released as 8", 127, kCtrl, '8', 0},
      {"Ctrl+J released as j", 10, kCtrl, 'j', 0},
      {"Ctrl+Backspace released as Backspace", 8, kCtrl, 8, 0},
      {"Ctrl+space released as space", 0, kCtrl, ' ', 0},
      {"{ released as [", '{', kShift, '[', 0},
  };
  // In the Ctrl cases, Ctrl is released before the character, so the held count of 1 counts the
  // character alone. Reaching 0 afterwards shows that the release found its press through a
  // counterpart and not through an exact code.
  for (const Case& c : cases) {
    HeadlessMachine machine;
    if (c.downModifiers & kCtrl) SpecialKeyDown(GLUT_KEY_CTRL_L);
    CharacterKeyDown(c.down, c.downModifiers);
    if (c.downModifiers & kCtrl) SpecialKeyUp(GLUT_KEY_CTRL_L);
    ASSERT_EQ(HeldKeyCount(), 1u) << c.name;
    CharacterKeyUp(c.up, c.upModifiers);
    EXPECT_EQ(HeldKeyCount(), 0u) << c.name;
  }
}

// An arrow press freed by a digit release, and a digit press freed by the Insert release, both
// leave nothing held.
TEST(KeyboardCallbacks, AKeypadKeyPressedAsAnArrowIsReleasedAsItsDigit) {
  HeadlessMachine machine;
  SpecialKeyDown(GLUT_KEY_UP);  // Shift+keypad 8 with Num Lock on
  CharacterKeyUp('8', 0);       // Shift went up first
  EXPECT_EQ(HeldKeyCount(), 0u);
  CharacterKeyDown('0', 0);
  SpecialKeyUp(GLUT_KEY_INSERT);
  EXPECT_EQ(HeldKeyCount(), 0u);
}

// '6' covers its shifted character, the code 30 and the keypad's right arrow, but not the
// neighbouring keys '7' and 'y'. A letter covers its capital only.
TEST(KeyCounterparts, SameKeyOnly) {
  auto has = [](const std::vector<KeyCode>& codes, KeyCode code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
  };
  const std::vector<KeyCode> six = KeyCounterparts('6');
  EXPECT_TRUE(has(six, '6'));
  EXPECT_TRUE(has(six, '^'));
  EXPECT_TRUE(has(six, 30));
  EXPECT_TRUE(has(six, kKeyRight));  // keypad 6
  EXPECT_FALSE(has(six, '7'));
  EXPECT_FALSE(has(six, 'y'));
  const std::vector<KeyCode> letter = KeyCounterparts('q');
  EXPECT_TRUE(has(letter, 'Q'));
  EXPECT_FALSE(has(letter, 'w'));
  EXPECT_FALSE(has(letter, 'a'));
  // Codes on no US key stand alone; modifier keys release only themselves.
  EXPECT_EQ(KeyCounterparts(233), std::vector<KeyCode>{233});
  EXPECT_EQ(KeyCounterparts(kKeyLeftShift), std::vector<KeyCode>{kKeyLeftShift});
}

}  // namespace
}  // namespace terrivox
