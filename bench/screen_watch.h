#pragma once
// Watching a rectangle of an X screen for the benchmarks that time a key
// press to the picture (key_latency, net_latency).

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

namespace terrivox::bench {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;  // on the screen
};

// The screen's pixels in the rectangle, 0xRRGGBB, row-major.
std::vector<std::uint32_t> Grab(Display* display, const Rect& rect);

void SleepMs(int ms);

// Waits until the rectangle has looked the same for `stillMs`; false after the timeout.
bool WaitUntilStill(Display* display, const Rect& rect, int stillMs, int timeoutMs);

// The value at the fraction of a sorted list (the nearest rank).
double Percentile(const std::vector<double>& sorted, double fraction);

}  // namespace terrivox::bench
