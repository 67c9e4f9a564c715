#include "support/x_test_window.h"

namespace terrivox {

Window MapFocusedTestWindow(Display* display, long eventMask) {
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 64, 64, 0, 0, 0);
  XSelectInput(display, window, eventMask | StructureNotifyMask);
  XMapWindow(display, window);
  XEvent mapped;
  do XNextEvent(display, &mapped);
  while (mapped.type != MapNotify || mapped.xmap.window != window);
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XSync(display, False);
  return window;
}

}  // namespace terrivox
