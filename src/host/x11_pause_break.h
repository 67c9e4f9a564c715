#pragma once
// Pause and Break on X11. The window library reports neither key, so a small
// thread of our own watches the game's window for them on a second X
// connection (several clients may select key events on one window) and
// hands them on as the Pause (100019) and Break (100318) key codes, to the
// functions it is given (the keyboard's KeyDown and KeyUp). Ctrl+Pause is
// Break.
//
// The window library does not report the keyboard focus either: the same
// thread hands the window's focus changes on (to the keyboard's
// KeyboardFocusLost and KeyboardFocusRegained), so that a key released in
// another window is not left held.
//
// Nor the lock keys: the same thread follows the keyboard's Num Lock, Caps
// Lock and Scroll Lock indicators as the server reports their changes,
// keeps their states for X11LockKeyOn (x11_key_state.h) and says when they
// change (to the keyboard's LockKeysChanged), so that nobody has to ask the
// server over and over.
//
// The thread spends its life blocked in poll(); it holds no lock while it
// waits, so the process may end around it at any time.

#include "display/key_codes.h"

namespace terrivox {

// Where the watcher hands what it sees; called on the watcher's thread.
struct WatchedKeyEvents {
  void (*keyDown)(KeyCode code);
  void (*keyUp)(KeyCode code);
  void (*focusLost)();
  void (*focusRegained)();
  // The lock states X11LockKeyOn answers may have changed; called once when
  // the watcher starts following them, then after every reported change.
  void (*lockKeysChanged)();
};

// Starts watching the X window (the game's window, from the window thread
// once the window exists). Does nothing when no X display can be opened or a
// watcher is running already.
void StartPauseBreakWatcher(unsigned long xWindow, const WatchedKeyEvents& events);

// Stops the watcher and closes its connection (tests; the program never
// stops it).
void StopPauseBreakWatcher();

}  // namespace terrivox
