#pragma once
// Tells the window thread that there is something new to draw: a frame the
// builder has made ready, or the end of a pause. The window thread sleeps in
// the window library's event loop until then; exposes, reshapes and key
// events wake it by themselves. Before the window exists, and on the
// headless machine, a wake is only counted.

#include <cstdint>

namespace terrivox {

// Any thread.
void WakeWindow();

// How many wakes have been asked for since the process started.
std::uint64_t WindowWakeups();

// Window thread, once the window exists: wakes reach it from now on. False
// when they cannot (no connection for them).
bool StartWindowWake();

// Window thread, before the window is destroyed: no more wakes.
void StopWindowWake();

}  // namespace terrivox
