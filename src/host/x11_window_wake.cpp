#include "host/x11_window_wake.h"

#include <X11/Xlib.h>

#include <mutex>

namespace terrivox {

namespace {

// Wakes come from the presentation thread and from whichever thread ends a
// pause; the lock keeps their use of the one connection apart.
std::mutex wakeLock;
Display* connection = nullptr;
Window target = 0;

}  // namespace

bool StartX11WindowWake(unsigned long xWindow) {
  std::lock_guard<std::mutex> guard(wakeLock);
  if (connection != nullptr) return true;
  connection = XOpenDisplay(nullptr);
  target = static_cast<Window>(xWindow);
  return connection != nullptr;
}

void WakeX11Window() {
  std::lock_guard<std::mutex> guard(wakeLock);
  if (connection == nullptr) return;
  XEvent event{};
  event.xexpose.type = Expose;
  event.xexpose.display = connection;
  event.xexpose.window = target;
  event.xexpose.count = 0;  // the last of its series: the library redraws
  // An empty mask sends the event to the client that created the window:
  // the window library.
  XSendEvent(connection, target, False, NoEventMask, &event);
  XFlush(connection);
}

void StopX11WindowWake() {
  std::lock_guard<std::mutex> guard(wakeLock);
  if (connection == nullptr) return;
  // A round trip: every wake sent has been handled while the window exists.
  XSync(connection, False);
  XCloseDisplay(connection);
  connection = nullptr;
  target = 0;
}

}  // namespace terrivox
