#pragma once
// Matching key releases to key presses.
//
// The window reports a release by the character the key gives at the moment
// of the release, not the one it gave when pressed: Shift+6 is pressed as
// '^' but released as '6' once Shift is up, Shift+P is released as 'p', a
// key pressed with Ctrl is released as its plain character when Ctrl went up
// first (or the other way round), and a keypad key may be pressed as an
// arrow and released as a digit when Shift or Num Lock changes in between.
// The press's code would then stay in HeldKeys for good.
//
// So a release releases every code that the same physical key of a US
// keyboard can produce: its plain and shifted characters, the characters
// Ctrl turns them into on the way from the X server through the Ctrl rule,
// and, for a keypad digit, the extended key it gives without Num Lock.
// Releasing a code that another key still holds does no harm: character
// codes in HeldKeys are never consulted.

#include <vector>

#include "display/key_codes.h"

namespace terrivox {

// KeyUp(code), then KeyUp of every held code that shares a physical key with it.
void ReleaseKeyAndCounterparts(KeyCode code);

// The codes released together with code (code itself included).
std::vector<KeyCode> KeyCounterparts(KeyCode code);

}  // namespace terrivox
