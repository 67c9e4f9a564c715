#pragma once
// A plain window for the tests that need an X server: created, mapped and
// given the keyboard focus, so that keys sent through XTest reach it.

#include <string>

#include <X11/Xlib.h>

namespace terrivox {

// The X display that DISPLAY names; null, with the reason in `whyNot`, when
// there is none to open (the test is then skipped).
Display* OpenTestDisplay(std::string* whyNot);

// A 64 × 64 window at the top-left corner, receiving `eventMask`; returns
// once the server has mapped it and set the focus.
Window MapFocusedTestWindow(Display* display, long eventMask);

}  // namespace terrivox
