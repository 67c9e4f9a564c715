#pragma once
// Lock-key and modifier states read from the X server on a display
// connection of our own (the window library keeps its connection to itself).

#include "platform/platform.h"

namespace terrivox {

// The state of one key; all false when no X display can be opened.
PlatformKeyState ReadX11KeyState(PlatformKey key);

// Whether a lock key is on. Once another connection follows the lock states
// (FollowedX11LockStates), they are the answer, with no request to the
// server. Until then the first call asks the server and has it report every
// change of the keyboard's indicators from then on; later calls only take
// in the reports that came meanwhile, without a round trip.
bool X11LockKeyOn(PlatformKey key);

// The lock states as the Pause/Break watcher (x11_pause_break.h) follows
// them: bit 0 Num Lock, bit 1 Caps Lock, bit 2 Scroll Lock. Any thread.
constexpr unsigned kX11NumLockOn = 1u << 0;
constexpr unsigned kX11CapsLockOn = 1u << 1;
constexpr unsigned kX11ScrollLockOn = 1u << 2;
void FollowedX11LockStates(unsigned states);

// The lock keys' indicators on a display connection: the keyboard
// extension's event type and each lock's indicator number.
struct X11LockIndicators {
  int eventBase = 0;
  int number[3] = {-1, -1, -1};  // Num Lock, Caps Lock, Scroll Lock; -1: no such indicator
};
// Has the server report every change of the indicators' state on the
// connection (an X Display*) from now on, and finds the locks' indicators.
// False when the server cannot.
bool ReportX11LockIndicators(void* xDisplay, X11LockIndicators& indicators);
// The lock states (kX11NumLockOn …) of an indicator state, one bit per
// indicator number.
unsigned X11LockStates(const X11LockIndicators& indicators, unsigned indicatorState);
// Nobody follows them any more: X11LockKeyOn asks the server again.
void StopFollowingX11LockStates();

}  // namespace terrivox
