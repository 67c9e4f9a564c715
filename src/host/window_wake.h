#pragma once
// The window's side of the window wake (display/window_wake.h): once the
// window exists, wakes reach its thread through an X connection of their own.

namespace terrivox {

// Window thread, once the window exists: wakes reach it from now on. False
// when they cannot (no connection for them).
bool StartWindowWake();

// Window thread, before the window is destroyed: no more wakes.
void StopWindowWake();

}  // namespace terrivox
