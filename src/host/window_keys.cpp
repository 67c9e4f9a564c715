#include "host/window_keys.h"

#include <GL/freeglut.h>
#include <GL/glx.h>

#include "display/key_down_up.h"
#include "display/lock_keys.h"
#include "host/keyboard_callbacks.h"
#include "host/x11_key_repeat.h"
#include "host/x11_pause_break.h"

namespace terrivox {

void RegisterKeyboardCallbacks() {
  glutKeyboardFunc(KeyboardDownCallback);
  glutKeyboardUpFunc(KeyboardUpCallback);
  glutSpecialFunc(SpecialDownCallback);
  glutSpecialUpFunc(SpecialUpCallback);
  // The window thread's current display is the window library's connection.
  ReportRepeatsAsPresses(glXGetCurrentDisplay());
}

WatchedKeyEvents KeyboardKeyEvents() {
  return {KeyDown, KeyUp, KeyboardFocusLost, KeyboardFocusRegained, LockKeysChanged};
}

void StartWindowKeyWatch() {
  // The window thread's current drawable is the game window's X window.
  const GLXDrawable window = glXGetCurrentDrawable();
  if (window != 0) StartPauseBreakWatcher(static_cast<unsigned long>(window), KeyboardKeyEvents());
}

}  // namespace terrivox
