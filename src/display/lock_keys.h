#pragma once
// The lock keys and the modifiers held at start-up. The window does not
// report the lock keys, so their states are taken from the platform: once at
// start-up (InitKeyboardState) and then on every second presentation pass
// (SyncLockKeys), so that a lock key pressed in the window, or changed
// outside it, takes effect within about 33 ms.
//
// The window sees the keys only while it has the keyboard focus: a key held
// when the focus goes elsewhere is released elsewhere, and a modifier
// pressed elsewhere may still be down when the focus comes back. So the held
// keys are let go when the focus leaves, and Shift, Ctrl and Alt are taken
// from the platform when it comes back.

namespace terrivox {

// Start-up: records the lock states and the held Shift, Ctrl and Alt keys,
// then writes the keyboard flag bytes.
void InitKeyboardState();

// Presentation thread: follows the platform's Scroll Lock, Caps Lock and
// Num Lock states, in that order.
void SyncLockKeys();

// The window lost the keyboard focus: every key held is let go (the lock and
// Insert mode states stay), and the flag bytes follow. Nothing is queued; a
// pause goes on.
void KeyboardFocusLost();

// The window has the keyboard focus again: each Shift, Ctrl and Alt key
// counts as held exactly when the platform says it is down now, and the flag
// bytes follow. Nothing is queued; a pause goes on.
void KeyboardFocusRegained();

}  // namespace terrivox
