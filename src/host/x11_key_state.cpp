/*
 * Answers whether lock keys are on and whether lock and modifier keys are held, on a lazily opened
 * X connection behind one mutex. Direct reads ask the server on every call. X11LockKeyOn prefers
 * the states another connection publishes through an atomic. Failing that, it subscribes once to
 * indicator-change reports on its own connection and replays the queued reports on each later
 * call.
 */
#include "host/x11_key_state.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <atomic>
#include <mutex>

namespace terrivox {

namespace {

// The lock states followed on the watcher's connection, with kFollowed set
// once there are any.
constexpr unsigned kFollowed = 1u << 31;
// Zero means nobody publishes; the kFollowed bit keeps a published state with every lock off
// distinct from that zero.
std::atomic<unsigned> followedStates{0};

std::mutex connectionLock;
Display* connection = nullptr;
// Set on the first try, so a display that fails to open is not retried on later calls.
bool connectionTried = false;

// Caller holds connectionLock; returns null when no display could be opened, and keeps returning
// it.
Display* Connection() {
  if (!connectionTried) {
    connectionTried = true;
    connection = XOpenDisplay(nullptr);
  }
  return connection;
}

// One round trip per call; false also when the server has no indicator of that name.
bool IndicatorOn(Display* display, const char* name) {
  Atom atom = XInternAtom(display, name, False);
  Bool on = False;
  if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) return false;
  return on != False;
}

// The keymap has one bit per key code, 32 bytes for codes 0 to 255: code 66 is bit 2 of byte 8.
// Code 0 means no key gives the symbol.
bool KeyHeld(Display* display, KeySym symbol) {
  KeyCode code = XKeysymToKeycode(display, symbol);
  if (code == 0) return false;
  char keys[32] = {};
  XQueryKeymap(display, keys);
  return (keys[code / 8] & (1 << (code % 8))) != 0;
}

// The lock keys' indicators, followed through the server's reports of
// their changes. Guarded by connectionLock.
struct LockIndicators {
  bool tried = false;
  bool followed = false;  // the reports come; otherwise every look asks
  X11LockIndicators found;
  unsigned state = 0;  // one bit per indicator number
};
LockIndicators indicators;

int IndicatorSlot(PlatformKey key) {
  switch (key) {
    case PlatformKey::NumLock: return 0;
    case PlatformKey::CapsLock: return 1;
    case PlatformKey::ScrollLock: return 2;
    default: return -1;
  }
}

// Subscribes, then reads the current state once; false if either step fails, and later looks then
// fall back to direct reads.
bool FollowIndicators(Display* display) {
  if (!ReportX11LockIndicators(display, indicators.found)) return false;
  if (XkbGetIndicatorState(display, XkbUseCoreKbd, &indicators.state) != Success) return false;
  // Reports queued before the state's reply are older than the state.
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
  }
  return true;
}

// Replays the reports queued since the last look without blocking; the last indicator-state report
// wins, and every other event on this connection is dropped.
void TakeIndicatorReports(Display* display) {
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != indicators.found.eventBase) continue;
    const XkbEvent& report = reinterpret_cast<const XkbEvent&>(event);
    if (report.any.xkb_type == XkbIndicatorStateNotify) indicators.state = report.indicators.state;
  }
}

}  // namespace

bool ReportX11LockIndicators(void* xDisplay, X11LockIndicators& indicators) {
  Display* display = static_cast<Display*>(xDisplay);
  int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  // Fills in the extension's event base, by which its reports are recognised later; false when the
  // server lacks the extension.
  if (!XkbQueryExtension(display, &opcode, &indicators.eventBase, &error, &major, &minor)) return false;
  if (!XkbSelectEventDetails(display, XkbUseCoreKbd, XkbIndicatorStateNotify, XkbAllIndicatorsMask,
                             XkbAllIndicatorsMask)) {
    return false;
  }
  constexpr const char* kNames[3] = {"Num Lock", "Caps Lock", "Scroll Lock"};
  for (int slot = 0; slot < 3; ++slot) {
    const Atom atom = XInternAtom(display, kNames[slot], False);
    int number = -1;
    // A name the server does not know leaves that slot at -1, and the call still succeeds.
    if (XkbGetNamedIndicator(display, atom, &number, nullptr, nullptr, nullptr)) indicators.number[slot] = number;
  }
  return true;
}

unsigned X11LockStates(const X11LockIndicators& indicators, unsigned indicatorState) {
  constexpr unsigned kBits[3] = {kX11NumLockOn, kX11CapsLockOn, kX11ScrollLockOn};
  unsigned states = 0;
  for (int slot = 0; slot < 3; ++slot) {
    const int number = indicators.number[slot];
    // With Caps Lock on indicator 0 and indicatorState 0b1, only kX11CapsLockOn is set; a slot at
    // -1 never sets its bit.
    if (number >= 0 && (indicatorState >> number & 1u) != 0) states |= kBits[slot];
  }
  return states;
}

void FollowedX11LockStates(unsigned states) {
  followedStates.store(states | kFollowed, std::memory_order_release);
}

void StopFollowingX11LockStates() { followedStates.store(0, std::memory_order_release); }

bool X11LockKeyOn(PlatformKey key) {
  const int slot = IndicatorSlot(key);
  if (slot < 0) return false;
  // The slots count Num Lock, Caps Lock and Scroll Lock as the bits do.
  const unsigned followed = followedStates.load(std::memory_order_acquire);
  if ((followed & kFollowed) != 0) return (followed >> slot & 1u) != 0;
  {
    std::lock_guard<std::mutex> guard(connectionLock);
    Display* display = Connection();
    if (display == nullptr) return false;
    // Subscribing is attempted once for the process; a failure is not retried.
    if (!indicators.tried) {
      indicators.tried = true;
      indicators.followed = FollowIndicators(display);
    }
    if (indicators.followed) {
      TakeIndicatorReports(display);
      return (X11LockStates(indicators.found, indicators.state) >> slot & 1u) != 0;
    }
  }
  // Called outside the guarded block because ReadX11KeyState takes connectionLock itself, and
  // std::mutex is not recursive.
  return ReadX11KeyState(key).toggled;
}

// Asks the server on every call; toggled is filled only for the three lock keys, and a key the
// switch does not list stays all false.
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
