#pragma once
// Key events as the window reports them become key codes for KeyDown and
// KeyUp.
//
// Character keys arrive with Shift and Caps Lock applied; when Ctrl is held,
// the Ctrl rule turns the control character back into its letter (the
// KeyTranslation table applies Ctrl itself), and character 127 becomes the
// Delete key. The modifier mask is an argument, so that the functions can be
// driven directly. The other keys the window reports are special keys; the
// host layer maps its window library's codes to them, and ignores the keys
// it has none for (the lock keys among them).

#include <cstdint>

#include "display/key_codes.h"

namespace terrivox {

// Modifier bits of a key event.
constexpr int kShiftModifier = 0x1;
constexpr int kCtrlModifier = 0x2;
constexpr int kAltModifier = 0x4;

// The key code of a character delivered with the modifier mask.
KeyCode CharacterKeyCode(unsigned char character, int modifiers);

void CharacterKeyDown(unsigned char character, int modifiers);
void CharacterKeyUp(unsigned char character, int modifiers);

// The keys the window reports apart from characters.
// clang-format off
enum class SpecialKey : std::uint8_t {
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Left, Up, Right, Down, PageUp, PageDown, Home, End, Insert,
  LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
};
// clang-format on

KeyCode SpecialKeyCode(SpecialKey key);

void SpecialKeyDown(SpecialKey key);
void SpecialKeyUp(SpecialKey key);

}  // namespace terrivox
