#pragma once
// Lock-key and modifier states read from the X server on a display
// connection of our own (the window library keeps its connection to itself).

#include "platform/platform.h"

namespace terrivox {

// The state of one key; all false when no X display can be opened.
PlatformKeyState ReadX11KeyState(PlatformKey key);

}  // namespace terrivox
