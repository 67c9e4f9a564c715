#pragma once
// KeyDown and KeyUp: every key event of the window (and the lock-key changes
// the presentation thread notices) passes through here. They keep HeldKeys
// and the keyboard flag bytes up to date, act on the keys that concern the
// program itself, and turn every other press into a keystroke in the
// KeyQueue:
//
//   Break, Ctrl+Scroll Lock, Alt+F4   end the program (EndRequested)
//   Pause, Ctrl+Num Lock              pause it; the next key press resumes
//   Alt+Enter                         the next presentation (CycleFullScreen)
//
// A press that would make a keystroke passes the person's key gate first
// (typed_keys.h); the keys above never reach it.
//
// Called on the window thread, the presentation thread and at start-up.

#include "display/key_codes.h"

namespace terrivox {

void KeyDown(KeyCode code);
void KeyUp(KeyCode code);

}  // namespace terrivox
