#pragma once
// Lock-key and modifier states read from the X server on a display
// connection of our own (the window library keeps its connection to itself).

#include "platform/platform.h"

namespace terrivox {

// The state of one key; all false when no X display can be opened.
PlatformKeyState ReadX11KeyState(PlatformKey key);

// Whether a lock key is on. The first call asks the server and has it
// report every change of the keyboard's indicators from then on; later calls
// only take in the reports that came meanwhile, without a round trip.
bool X11LockKeyOn(PlatformKey key);

}  // namespace terrivox
