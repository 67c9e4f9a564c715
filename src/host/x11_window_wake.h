#pragma once
// Waking the window thread on X11. The window library's event loop sleeps
// until an event arrives on its X connection, which belongs to the window
// thread alone. Another thread wakes it by sending a synthetic Expose event
// for the game's window on a connection of its own: the library then calls
// the redraw, which finds what is new.

namespace terrivox {

// Opens the wake's connection for the X window (the game's window, from the
// window thread once the window exists). False when no X display can be
// opened; true also when the wake runs already.
bool StartX11WindowWake(unsigned long xWindow);

// Sends the wake; any thread. Does nothing unless started.
void WakeX11Window();

// Stops the wake and closes its connection, once every wake sent has
// reached the server: call it before the window is destroyed.
void StopX11WindowWake();

}  // namespace terrivox
