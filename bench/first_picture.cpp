// Waits on the X display ($DISPLAY) for the game's first picture: the first
// lit pixel in the window "Untitled" (the start-up screen is all black, so
// the first lit pixel is the title page). Prints "ready" once it watches,
// then the wall-clock time (CLOCK_REALTIME, nanoseconds) at which it saw the
// picture, and exits. Used by idle_process.sh, which starts the game right
// after "ready" and takes the difference.
//
// Looks every millisecond at three rows across the window (a quarter, half
// and three quarters down), which the title page's frame crosses at any size.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>

namespace {

std::int64_t Nanoseconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

Window FindViewable(Display* display, const char* title) {
  Window root = DefaultRootWindow(display), rootReturn = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count)) return 0;
  for (unsigned index = 0; index < count && found == 0; ++index) {
    XWindowAttributes attributes;
    char* name = nullptr;
    if (XGetWindowAttributes(display, children[index], &attributes) && attributes.map_state == IsViewable &&
        XFetchName(display, children[index], &name) && name != nullptr) {
      if (std::string(name) == title) found = children[index];
    }
    if (name != nullptr) XFree(name);
  }
  if (children != nullptr) XFree(children);
  return found;
}

// Whether a row of the screen, from x to x + width, holds a lit pixel.
bool RowLit(Display* display, int x, int y, int width) {
  XImage* image =
      XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width), 1, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool lit = false;
  for (int column = 0; column < width && !lit; ++column) lit = (XGetPixel(image, column, 0) & 0xFFFFFF) != 0;
  XDestroyImage(image);
  return lit;
}

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "first_picture: no X display\n");
    return 1;
  }
  const int screenWidth = DisplayWidth(display, DefaultScreen(display));
  const int screenHeight = DisplayHeight(display, DefaultScreen(display));
  std::printf("ready\n");
  std::fflush(stdout);
  const std::int64_t deadline = Nanoseconds(CLOCK_MONOTONIC) + 30'000'000'000;
  while (Nanoseconds(CLOCK_MONOTONIC) < deadline) {
    if (const Window window = FindViewable(display, "Untitled")) {
      XWindowAttributes attributes;
      int x = 0, y = 0;
      Window child = 0;
      if (XGetWindowAttributes(display, window, &attributes) &&
          XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child)) {
        const int left = x < 0 ? 0 : x;
        const int right = x + attributes.width > screenWidth ? screenWidth : x + attributes.width;
        for (int quarter = 1; quarter <= 3 && right > left; ++quarter) {
          const int row = y + attributes.height * quarter / 4;
          if (row < 0 || row >= screenHeight) continue;
          if (RowLit(display, left, row, right - left)) {
            std::printf("%lld\n", static_cast<long long>(Nanoseconds(CLOCK_REALTIME)));
            return 0;
          }
        }
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::fprintf(stderr, "first_picture: no picture within 30 s\n");
  return 1;
}
