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

// The window's side: the function that reaches the window thread from now
// on (the window thread, once the window exists), or null for none (before
// the window is destroyed).
using WindowWaker = void (*)();
void SetWindowWaker(WindowWaker waker);

}  // namespace terrivox
