/*
 * Checks the option that makes arrow and navigation keys type number-pad digits. ArrowKeyDigit is
 * tested on its own, as a function of the key pressed and a mask of the arrows already held. The
 * fixture then sends key events to a HeadlessMachine and compares the keystrokes queued with those
 * from typing the digits themselves. The setting and the held arrows outlive each test, so the
 * fixture clears them before and after.
 */
#include "display/arrow_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/held_keys.h"
#include "display/key_events.h"
#include "display/queued_keystrokes.h"
#include "headless/headless_machine.h"

namespace terrivox {
namespace {

// Digits follow the number-pad layout: 8 up, 2 down, 4 left, 6 right, and 7, 9, 1 and 3 for the
// corners.
TEST(ArrowKeys, DigitOfEachKeyAndHeldArrows) {
  struct Case {
    SpecialKey key;
    // A mask of kArrow bits; two arrows of one axis cancel each other.
    unsigned held;  // besides the key itself
    std::optional<char> digit;
  } cases[] = {
      {SpecialKey::Left, 0, '4'},
      {SpecialKey::Right, 0, '6'},
      {SpecialKey::Up, 0, '8'},
      {SpecialKey::Down, 0, '2'},
      {SpecialKey::Home, 0, '7'},
      {SpecialKey::PageUp, 0, '9'},
      {SpecialKey::End, 0, '1'},
      {SpecialKey::PageDown, 0, '3'},
      // Two arrows held: the diagonal, whichever went down first.
      {SpecialKey::Right, kArrowUp, '9'},
      {SpecialKey::Up, kArrowRight, '9'},
      {SpecialKey::Left, kArrowUp, '7'},
      {SpecialKey::Up, kArrowLeft, '7'},
      {SpecialKey::Left, kArrowDown, '1'},
      {SpecialKey::Down, kArrowLeft, '1'},
      {SpecialKey::Right, kArrowDown, '3'},
      {SpecialKey::Down, kArrowRight, '3'},
      // The pressed key decides its own axis; both arrows of the other axis cancel.
      {SpecialKey::Right, kArrowLeft, '6'},
      {SpecialKey::Up, kArrowDown | kArrowLeft, '7'},
      {SpecialKey::Right, kArrowUp | kArrowDown, '6'},
      // Home and the like ignore the arrows held.
      {SpecialKey::Home, kArrowDown | kArrowRight, '7'},
      // Other keys are not taken.
      {SpecialKey::Insert, 0, std::nullopt},
      {SpecialKey::F1, kArrowUp, std::nullopt},
      {SpecialKey::LeftShift, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ArrowKeyDigit(c.key, c.held), c.digit) << "key " << int(c.key) << " held " << c.held;
  }
}

class ArrowKeysOnMachine : public ::testing::Test {
 protected:
  void SetUp() override { ForgetHeldArrows(); }
  // Turning the setting off and forgetting held arrows here keeps one test's state out of the
  // next.
  void TearDown() override {
    SetArrowKeysAsDigits(false);
    ForgetHeldArrows();
  }

  // The keystrokes a sequence of key events queues on a fresh machine.
  static std::vector<Keystroke> Typed(bool arrowKeys, void (*events)()) {
    // Created before the events so they reach it. Its queue is read before it is destroyed on
    // return.
    HeadlessMachine machine;
    SetArrowKeysAsDigits(arrowKeys);
    events();
    return QueuedKeystrokes();
  }
  // The reference: the keystrokes that typing these digits as plain character keys queues.
  static std::vector<Keystroke> DigitsTyped(const std::string& digits) {
    HeadlessMachine machine;
    for (const char digit : digits) {
      CharacterKeyDown(static_cast<unsigned char>(digit), 0);
      CharacterKeyUp(static_cast<unsigned char>(digit), 0);
    }
    return QueuedKeystrokes();
  }
};

void PressAndRelease(SpecialKey key) {
  SpecialKeyDown(key);
  SpecialKeyUp(key);
}

void EveryTakenKey() {
  for (const SpecialKey key : {SpecialKey::Left, SpecialKey::Right, SpecialKey::Up, SpecialKey::Down,
                               SpecialKey::Home, SpecialKey::PageUp, SpecialKey::End, SpecialKey::PageDown}) {
    PressAndRelease(key);
  }
}

TEST_F(ArrowKeysOnMachine, OnTheyTypeWhatTheKeypadDigitsType) {
  const std::vector<Keystroke> typed = Typed(true, EveryTakenKey);
  EXPECT_EQ(typed, DigitsTyped("46827913"));
  // After the releases nothing stays held, whether as a digit or as the arrow.
  EXPECT_FALSE(HeldKeysContain('4'));
  EXPECT_FALSE(HeldKeysContain(kKeyLeft));
}

TEST_F(ArrowKeysOnMachine, OffTheyTypeTheirOwnExtendedKeys) {
  const std::vector<Keystroke> typed = Typed(false, EveryTakenKey);
  // With the setting off, each key queues 0 followed by its own code, in the order EveryTakenKey
  // presses them.
  const std::vector<Keystroke> extended = {{0, 0x4B}, {0, 0x4D}, {0, 0x48}, {0, 0x50},
                                           {0, 0x47}, {0, 0x49}, {0, 0x4F}, {0, 0x51}};
  EXPECT_EQ(typed, extended);
}

TEST_F(ArrowKeysOnMachine, TwoArrowsHeldTypeTheDiagonal) {
  // Up held, Right pressed and repeated, Right released: Up alone again.
  const std::vector<Keystroke> typed = Typed(true, [] {
    SpecialKeyDown(SpecialKey::Up);
    SpecialKeyDown(SpecialKey::Right);
    SpecialKeyDown(SpecialKey::Right);  // the automatic repeat
    SpecialKeyUp(SpecialKey::Right);
    SpecialKeyDown(SpecialKey::Up);
    SpecialKeyUp(SpecialKey::Up);
  });
  // Up gives 8. Right with Up held gives 9, and its repeat gives 9 again. After Right goes up, the
  // repeat of Up gives 8.
  EXPECT_EQ(typed, DigitsTyped("8998"));
  EXPECT_FALSE(HeldKeysContain('9'));
  EXPECT_FALSE(HeldKeysContain('8'));
}

TEST_F(ArrowKeysOnMachine, OtherSpecialKeysUnchanged) {
  const std::vector<Keystroke> typed = Typed(true, [] {
    PressAndRelease(SpecialKey::Insert);
    PressAndRelease(SpecialKey::F1);
  });
  EXPECT_EQ(typed, Typed(false, [] {
              PressAndRelease(SpecialKey::Insert);
              PressAndRelease(SpecialKey::F1);
            }));
  // One keystroke per key, so the equality above is not two empty lists.
  EXPECT_EQ(typed.size(), 2u);
}

}  // namespace
}  // namespace terrivox
