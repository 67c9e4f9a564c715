#pragma once
// The lock keys and the modifiers held at start-up. The window does not
// report the lock keys, so their states are taken from the platform: once at
// start-up (InitKeyboardState) and then by the presentation thread
// (SyncLockKeys), so that a lock key pressed in the window, or changed
// outside it, takes effect. Once the platform reports their changes
// (LockKeysChanged), the presentation thread follows each change at once;
// until then it looks on every second pass, within about 33 ms.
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

// The platform's side, any thread: a lock key may have changed. The first
// call also says that every later change will be reported this way. Wakes
// the presentation thread, which then runs SyncLockKeys.
void LockKeysChanged();

// Presentation thread: whether changes are reported (LockKeysChanged has
// been called), and whether one has come since the last look.
bool LockKeyChangesReported();
bool TakeLockKeyChange();

// The window lost the keyboard focus: every key held is let go (the lock and
// Insert mode states stay), and the flag bytes follow. Nothing is queued; a
// pause goes on.
void KeyboardFocusLost();

// The window has the keyboard focus again: each Shift, Ctrl and Alt key
// counts as held exactly when the platform says it is down now, and the flag
// bytes follow. Nothing is queued; a pause goes on.
void KeyboardFocusRegained();

}  // namespace terrivox
