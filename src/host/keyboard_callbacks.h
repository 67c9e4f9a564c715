#pragma once
// The window's keyboard callbacks: key events of freeglut become key events
// of the keyboard (display/key_events.h). freeglut's special-key codes are
// mapped by a small table; the keys it does not map (the lock keys among
// them) are ignored. The callbacks read the modifier mask from freeglut.

#include <optional>

#include "display/key_events.h"

namespace terrivox {

// The special key of freeglut's code; none for the keys that are ignored.
std::optional<SpecialKey> GlutSpecialKeyOf(int glutKey);

// The same as the keyboard's functions of that name, for freeglut's code:
// the key code 0, and no key event, for a key that is ignored.
KeyCode SpecialKeyCode(int glutKey);
void SpecialKeyDown(int glutKey);
void SpecialKeyUp(int glutKey);

// The picture key: with an action installed, F12 runs it (on the window
// thread) and never reaches the keyboard, so the game reads no key and plays
// no tone for it; without one, F12 is a key like the others. The layer that
// owns the window installs it; nullptr removes it.
using PictureKeyAction = void (*)();
void InstallPictureKey(PictureKeyAction action);

// The four callbacks to register with the window library.
void KeyboardDownCallback(unsigned char key, int x, int y);
void KeyboardUpCallback(unsigned char key, int x, int y);
void SpecialDownCallback(int key, int x, int y);
void SpecialUpCallback(int key, int x, int y);

}  // namespace terrivox
