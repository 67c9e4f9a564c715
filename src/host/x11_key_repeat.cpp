/*
 * Asks the X server, through its keyboard extension, to send a held key's repeats as presses
 * alone.
 */
#include "host/x11_key_repeat.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace terrivox {

bool ReportRepeatsAsPresses(void* xDisplay) {
  if (xDisplay == nullptr) return false;
  Bool supported = False;
  XkbSetDetectableAutoRepeat(static_cast<Display*>(xDisplay), True, &supported);
  return supported != False;
}

}  // namespace terrivox
