// Google Test before Xlib, whose None macro its headers cannot take.
#include "support/eventually.h"
#include "support/x_test_window.h"

#include <cstdlib>

namespace terrivox {

Display* OpenTestDisplay(std::string* whyNot) {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') {
    *whyNot = "no DISPLAY: needs an X server (e.g. Xvfb)";
    return nullptr;
  }
  // XOpenDisplay with null opens the display that DISPLAY names; the check above only lets a
  // reason be given first.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) *whyNot = std::string("cannot open the X display ") + name;
  return display;
}

Window MapFocusedTestWindow(Display* display, long eventMask) {
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 64, 64, 0, 0, 0);
  // StructureNotifyMask is always added, because the loop below needs this window's MapNotify.
  XSelectInput(display, window, eventMask | StructureNotifyMask);
  XMapWindow(display, window);
  const HangWatch watch("the test window to be mapped");
  XEvent mapped;
  // Events read before this window's MapNotify are discarded.
  do XNextEvent(display, &mapped);
  while (mapped.type != MapNotify || mapped.xmap.window != window);
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  // XSync waits until the server has handled the focus request.
  XSync(display, False);
  return window;
}

}  // namespace terrivox
