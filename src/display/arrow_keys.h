#pragma once
// Arrow keys as keypad digits, for keyboards without a keypad (an option,
// off unless the program turns it on).
//
// While it is on, the grey arrow keys give the keystrokes of the keypad's
// digits with Num Lock on (Left '4', Right '6', Up '8', Down '2'), Home, Page
// Up, End and Page Down give '7', '9', '1' and '3', and an arrow pressed
// while an arrow of the other axis is held gives the diagonal (Up held, then
// Right: '9'). The program reads the same keystrokes as from the keypad, so
// recordings, network play and the computer opponent see no difference.
// While it is off, these keys give their own extended keystrokes as always.
//
// Called on the window thread (key events) and at start-up (the option).

#include <cstdint>
#include <optional>

#include "display/key_events.h"

namespace terrivox {

void SetArrowKeysAsDigits(bool on);
bool ArrowKeysAsDigits();

// The arrows held, one bit each.
enum ArrowBit : std::uint8_t {
  kArrowLeft = 1,
  kArrowRight = 2,
  kArrowUp = 4,
  kArrowDown = 8,
};

// The digit ('1' to '9') that a press of `key` gives while the arrows of
// `heldArrows` are held (the pressed key itself may be among them); nothing
// for a key that is not an arrow, Home, Page Up, End or Page Down. The
// pressed key decides its own axis; a held arrow of the other axis adds its
// direction unless both arrows of that axis are held.
std::optional<char> ArrowKeyDigit(SpecialKey key, unsigned heldArrows);

// The key event while the option is on: true when the key was taken as a
// digit (its press or release passed on as the digit's), false when the key
// is to be handled as usual.
bool ArrowKeyDownAsDigit(SpecialKey key);
bool ArrowKeyUpAsDigit(SpecialKey key);

// Forgets the arrows held (the option stays as it is).
void ForgetHeldArrows();

}  // namespace terrivox
