#pragma once
// Connects the window to the keyboard: the freeglut key callbacks, and the
// watch for the Pause and Break keys that freeglut does not report.

#include "host/x11_pause_break.h"

namespace terrivox {

// Registers keyboard down/up and special-key down/up, in that order, and
// has a held key's repeats come as presses alone (window thread, after the
// window exists).
void RegisterKeyboardCallbacks();

// The keyboard's functions for what the Pause/Break watcher sees.
WatchedKeyEvents KeyboardKeyEvents();

// Starts watching the current window for Pause and Break (window thread,
// after the window exists).
void StartWindowKeyWatch();

}  // namespace terrivox
