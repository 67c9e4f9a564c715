#include "host/x11_pause_break.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <mutex>
#include <thread>

#include "host/x11_key_repeat.h"
#include "host/x11_key_state.h"

namespace terrivox {

namespace {

// The lock keys' indicators as the server reports them on the watcher's
// connection.
struct LockIndicators {
  bool followed = false;  // the reports come
  X11LockIndicators found;
  unsigned long firstSerial = 0;  // reports of requests before the first state's are older than it
};

struct Watcher {
  Display* display = nullptr;
  int wakeRead = -1;
  int wakeWrite = -1;
  WatchedKeyEvents events;
  LockIndicators locks;
  std::thread thread;
};

// Start and stop come from one thread at a time; the lock keeps them apart
// all the same. The watcher is never destroyed by a static destructor: the
// process ends with its thread still blocked.
std::mutex watcherLock;
Watcher* running = nullptr;

// The code of a Pause/Break key event; 0 for every other key.
KeyCode PauseBreakCode(XKeyEvent& event) {
  KeySym symbol = NoSymbol;
  char text[8];
  XLookupString(&event, text, sizeof text, &symbol, nullptr);
  if (symbol == XK_Break) return kKeyBreak;
  if (symbol == XK_Pause) return (event.state & ControlMask) != 0 ? kKeyBreak : kKeyPause;
  return 0;
}

// Whether the keyboard goes to the window under the pointer (no window
// manager sets the focus).
bool FocusFollowsPointer(Display* display) {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  return focus == PointerRoot;
}

// Hands a change of the window's keyboard focus to the keyboard; false for
// every other event. The focus moves with focus events when a window
// manager (or a program) sets it, and with the pointer crossing the window's
// edge while it follows the pointer. A move to or from a window inside the
// game's (it has none) is no change.
bool FollowFocus(Display* display, const XEvent& event, const WatchedKeyEvents& events) {
  bool lost = false;
  if (event.type == FocusOut || event.type == FocusIn) {
    if (event.xfocus.detail == NotifyInferior) return true;
    lost = event.type == FocusOut;
  } else if (event.type == LeaveNotify || event.type == EnterNotify) {
    if (event.xcrossing.detail == NotifyInferior || event.xcrossing.mode != NotifyNormal) return true;
    if (!FocusFollowsPointer(display)) return true;
    lost = event.type == LeaveNotify;
  } else {
    return false;
  }
  if (lost) {
    events.focusLost();
  } else {
    events.focusRegained();
  }
  return true;
}

// Has the server report every change of the keyboard's indicators on the
// connection, and publishes their states now. False when it cannot.
bool FollowLockIndicators(Display* display, LockIndicators& locks) {
  if (!ReportX11LockIndicators(display, locks.found)) return false;
  locks.firstSerial = NextRequest(display);
  unsigned state = 0;
  if (XkbGetIndicatorState(display, XkbUseCoreKbd, &state) != Success) return false;
  FollowedX11LockStates(X11LockStates(locks.found, state));
  locks.followed = true;
  return true;
}

// Takes in a report of the indicators; false for every other event.
bool FollowLocks(const XEvent& event, const Watcher& watcher) {
  const LockIndicators& locks = watcher.locks;
  if (!locks.followed || event.type != locks.found.eventBase) return false;
  const XkbEvent& report = reinterpret_cast<const XkbEvent&>(event);
  // A report older than the state read at the start is already in it.
  const bool older = static_cast<long>(report.any.serial - locks.firstSerial) < 0;
  if (report.any.xkb_type == XkbIndicatorStateNotify && !older) {
    FollowedX11LockStates(X11LockStates(locks.found, report.indicators.state));
    watcher.events.lockKeysChanged();
  }
  return true;
}

void WatchKeys(Watcher* watcher) {
  // What each X key code's press reported, so that its release releases the
  // same code even when Ctrl changed in between.
  std::array<KeyCode, 256> pressed{};
  pollfd waits[2] = {{ConnectionNumber(watcher->display), POLLIN, 0}, {watcher->wakeRead, POLLIN, 0}};
  if (watcher->locks.followed) watcher->events.lockKeysChanged();
  while (true) {
    while (XPending(watcher->display) > 0) {
      XEvent event;
      XNextEvent(watcher->display, &event);
      if (FollowLocks(event, *watcher)) continue;
      if (FollowFocus(watcher->display, event, watcher->events)) continue;
      if (event.type != KeyPress && event.type != KeyRelease) continue;
      const unsigned keycode = event.xkey.keycode & 0xFF;
      if (event.type == KeyPress) {
        const KeyCode code = PauseBreakCode(event.xkey);
        if (code == 0) continue;
        pressed[keycode] = code;
        watcher->events.keyDown(code);
      } else {
        KeyCode code = pressed[keycode];
        if (code == 0) code = PauseBreakCode(event.xkey);
        pressed[keycode] = 0;
        if (code != 0) watcher->events.keyUp(code);
      }
    }
    if (poll(waits, 2, -1) < 0) continue;  // interrupted
    if ((waits[1].revents & POLLIN) != 0) return;
    if ((waits[0].revents & (POLLERR | POLLHUP)) != 0) return;  // the X server went away
  }
}

}  // namespace

void StartPauseBreakWatcher(unsigned long xWindow, const WatchedKeyEvents& events) {
  std::lock_guard<std::mutex> guard(watcherLock);
  if (running != nullptr) return;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return;
  int wake[2];
  if (pipe(wake) != 0) {
    XCloseDisplay(display);
    return;
  }
  // A held Pause repeats as presses, as the window's keys do.
  ReportRepeatsAsPresses(display);
  XSelectInput(display, static_cast<Window>(xWindow),
               KeyPressMask | KeyReleaseMask | FocusChangeMask | EnterWindowMask | LeaveWindowMask);
  running = new Watcher{display, wake[0], wake[1], events, {}, {}};
  // A round trip, too: the selections are in force before the caller goes on.
  FollowLockIndicators(display, running->locks);
  XSync(display, False);
  running->thread = std::thread(WatchKeys, running);
}

void StopPauseBreakWatcher() {
  std::lock_guard<std::mutex> guard(watcherLock);
  if (running == nullptr) return;
  const char wake = 1;
  while (write(running->wakeWrite, &wake, 1) < 0 && errno == EINTR) {
  }
  running->thread.join();
  if (running->locks.followed) StopFollowingX11LockStates();
  XCloseDisplay(running->display);
  close(running->wakeRead);
  close(running->wakeWrite);
  delete running;
  running = nullptr;
}

}  // namespace terrivox
