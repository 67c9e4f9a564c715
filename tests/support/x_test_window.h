#pragma once
// A plain window for the tests that need an X server: created, mapped and
// given the keyboard focus, so that keys sent through XTest reach it.

#include <X11/Xlib.h>

namespace terrivox {

// A 64 × 64 window at the top-left corner, receiving `eventMask`; returns
// once the server has mapped it and set the focus.
Window MapFocusedTestWindow(Display* display, long eventMask);

}  // namespace terrivox
