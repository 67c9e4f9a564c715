/*
 * Answers key-state queries from the X server over a display connection opened here on first use.
 * ReadX11KeyState holds one lock for the whole query, so one thread at a time uses the shared
 * connection and its one-time opening. Lock keys report both their indicator and whether they are
 * held; modifiers report only whether they are held.
 */
#include "platform/x11_key_state.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <mutex>

namespace terrivox {

namespace {

std::mutex connectionLock;
Display* connection = nullptr;
bool connectionTried = false;

Display* Connection() {
  // The connection is opened at most once. When that fails, the null connection is kept and every
  // later query returns an all-false state.
  if (!connectionTried) {
    connectionTried = true;
    connection = XOpenDisplay(nullptr);
  }
  return connection;
}

bool IndicatorOn(Display* display, const char* name) {
  Atom atom = XInternAtom(display, name, False);
  Bool on = False;
  // An indicator that cannot be read counts as off.
  if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) return false;
  return on != False;
}

bool KeyHeld(Display* display, KeySym symbol) {
  KeyCode code = XKeysymToKeycode(display, symbol);
  if (code == 0) return false;
  char keys[32] = {};
  XQueryKeymap(display, keys);
  // The keymap has one bit per keycode, eight per byte, so code 66 is bit 2 of byte 8.
  return (keys[code / 8] & (1 << (code % 8))) != 0;
}

}  // namespace

PlatformKeyState ReadX11KeyState(PlatformKey key) {
  std::lock_guard<std::mutex> guard(connectionLock);
  Display* display = Connection();
  PlatformKeyState state;
  if (display == nullptr) return state;
  switch (key) {
    case PlatformKey::NumLock:
      state.toggled = IndicatorOn(display, "Num Lock");
      state.down = KeyHeld(display, XK_Num_Lock);
      break;
    case PlatformKey::CapsLock:
      state.toggled = IndicatorOn(display, "Caps Lock");
      state.down = KeyHeld(display, XK_Caps_Lock);
      break;
    case PlatformKey::ScrollLock:
      state.toggled = IndicatorOn(display, "Scroll Lock");
      state.down = KeyHeld(display, XK_Scroll_Lock);
      break;
    case PlatformKey::LeftShift: state.down = KeyHeld(display, XK_Shift_L); break;
    case PlatformKey::RightShift: state.down = KeyHeld(display, XK_Shift_R); break;
    case PlatformKey::LeftCtrl: state.down = KeyHeld(display, XK_Control_L); break;
    case PlatformKey::RightCtrl: state.down = KeyHeld(display, XK_Control_R); break;
    case PlatformKey::LeftAlt: state.down = KeyHeld(display, XK_Alt_L); break;
    case PlatformKey::RightAlt: state.down = KeyHeld(display, XK_Alt_R); break;
  }
  return state;
}

}  // namespace terrivox
