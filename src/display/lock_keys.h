#pragma once
// The lock keys and the modifiers held at start-up. The window does not
// report the lock keys, so their states are taken from the platform: once at
// start-up (InitKeyboardState) and then on every second presentation pass
// (SyncLockKeys), so that a lock key pressed in the window, or changed
// outside it, takes effect within about 33 ms.

namespace terrivox {

// Start-up: records the lock states and the held Shift, Ctrl and Alt keys,
// then writes the keyboard flag bytes.
void InitKeyboardState();

// Presentation thread: follows the platform's Scroll Lock, Caps Lock and
// Num Lock states, in that order.
void SyncLockKeys();

}  // namespace terrivox
