#pragma once
// The window's keyboard callbacks: key events of the window become key codes
// for KeyDown and KeyUp.
//
// Character keys arrive with Shift and Caps Lock applied; when Ctrl is held,
// the Ctrl rule turns the control character back into its letter (the
// KeyTranslation table applies Ctrl itself), and character 127 becomes the
// Delete key. Special keys are mapped by a small table; the keys it does
// not map (the lock keys among them) are ignored.
//
// The window callbacks read the modifier mask from the window library; the
// functions below take it as an argument, so they can be driven directly.

#include "display/key_codes.h"

namespace terrivox {

// Modifier bits as the window library reports them.
constexpr int kShiftModifier = 0x1;
constexpr int kCtrlModifier = 0x2;
constexpr int kAltModifier = 0x4;

// The key code of a character delivered with the modifier mask.
KeyCode CharacterKeyCode(unsigned char character, int modifiers);
// The key code of a special key; 0 for the keys that are ignored.
KeyCode SpecialKeyCode(int specialKey);

void CharacterKeyDown(unsigned char character, int modifiers);
void CharacterKeyUp(unsigned char character, int modifiers);
void SpecialKeyDown(int specialKey);
void SpecialKeyUp(int specialKey);

// The four callbacks to register with the window library.
void KeyboardDownCallback(unsigned char key, int x, int y);
void KeyboardUpCallback(unsigned char key, int x, int y);
void SpecialDownCallback(int key, int x, int y);
void SpecialUpCallback(int key, int x, int y);

}  // namespace terrivox
