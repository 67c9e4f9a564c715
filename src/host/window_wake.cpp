#include "host/window_wake.h"

#include <GL/glx.h>

#include "display/window_wake.h"
#include "host/x11_window_wake.h"

namespace terrivox {

bool StartWindowWake() {
  // The window thread's current drawable is the game window's X window.
  const GLXDrawable window = glXGetCurrentDrawable();
  if (window == 0 || !StartX11WindowWake(static_cast<unsigned long>(window))) return false;
  SetWindowWaker(WakeX11Window);
  return true;
}

void StopWindowWake() {
  SetWindowWaker(nullptr);
  StopX11WindowWake();
}

}  // namespace terrivox
