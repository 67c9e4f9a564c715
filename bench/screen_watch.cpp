/*
 * Reads a rectangle of the X root window as 0xRRGGBB pixels, polls it every 10 ms until it stops
 * changing, and picks nearest-rank percentiles from sorted timings. WaitUntilStill compares whole
 * Grab results, so any pixel change counts.
 */
#include "screen_watch.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "x_session.h"

namespace terrivox::bench {

std::vector<std::uint32_t> Grab(Display* display, const Rect& rect) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, static_cast<unsigned>(rect.width),
                            static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
  std::vector<std::uint32_t> pixels;
  // A failed grab yields an empty vector.
  if (image == nullptr) return pixels;
  pixels.reserve(static_cast<std::size_t>(rect.width) * rect.height);
  for (int y = 0; y < rect.height; ++y) {
    for (int x = 0; x < rect.width; ++x) {
      // The mask keeps the low 24 bits, dropping any bits above the colour.
      pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
    }
  }
  XDestroyImage(image);
  return pixels;
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Each differing grab restarts the still period. It succeeds only once an unchanged picture has
// lasted stillMs before the deadline.
bool WaitUntilStill(Display* display, const Rect& rect, int stillMs, int timeoutMs) {
  const std::int64_t deadline = e2e::NowMs() + timeoutMs;
  std::vector<std::uint32_t> seen = Grab(display, rect);
  std::int64_t since = e2e::NowMs();
  while (e2e::NowMs() < deadline) {
    SleepMs(10);
    std::vector<std::uint32_t> now = Grab(display, rect);
    if (now != seen) {
      seen = std::move(now);
      since = e2e::NowMs();
    } else if (e2e::NowMs() - since >= stillMs) {
      return true;
    }
  }
  return false;
}

double Percentile(const std::vector<double>& sorted, double fraction) {
  // Rounds to the nearest rank. For example, with 5 values and fraction 0.9, 3.6 + 0.5 truncates
  // to index 4.
  const std::size_t index = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[std::min(index, sorted.size() - 1)];
}

}  // namespace terrivox::bench
