#pragma once
// The window's keyboard callbacks: key events of the window library become
// key events of the keyboard (display/key_events.h). Special keys are mapped
// by a small table; the keys it does not map (the lock keys among them) are
// ignored. The callbacks read the modifier mask from the window library.

#include "display/key_events.h"

namespace terrivox {

// The key code of a special key; 0 for the keys that are ignored.
KeyCode SpecialKeyCode(int specialKey);

void SpecialKeyDown(int specialKey);
void SpecialKeyUp(int specialKey);

// The four callbacks to register with the window library.
void KeyboardDownCallback(unsigned char key, int x, int y);
void KeyboardUpCallback(unsigned char key, int x, int y);
void SpecialDownCallback(int key, int x, int y);
void SpecialUpCallback(int key, int x, int y);

}  // namespace terrivox
