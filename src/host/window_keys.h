#pragma once
// Connects the window to the keyboard: the freeglut key callbacks, and the
// watch for the Pause and Break keys that freeglut does not report.

namespace terrivox {

// Registers keyboard down/up and special-key down/up, in that order, and
// has a held key's repeats come as presses alone (window thread, after the
// window exists).
void RegisterKeyboardCallbacks();

// Starts watching the current window for Pause and Break (window thread,
// after the window exists).
void StartWindowKeyWatch();

}  // namespace terrivox
