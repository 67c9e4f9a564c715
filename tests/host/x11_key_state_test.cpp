/*
 * Checks, against a real X display with XTEST, that X11LockKeyOn and ReadX11KeyState agree about
 * Num Lock before and after it is tapped, and that Caps Lock's answer is not taken from Num
 * Lock's.
 */
#include "host/x11_key_state.h"

#include <gtest/gtest.h>

#include <string>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "support/eventually.h"
#include "support/x_test_window.h"

namespace terrivox {
namespace {

// The server reports a lock change on the key-state connection a moment
// after the key.
TEST(X11LockKeyOn, FollowsALockSwitchedAfterTheFirstLook) {
  std::string whyNot;
  Display* display = OpenTestDisplay(&whyNot);
  if (display == nullptr) GTEST_SKIP() << whyNot;
  int event, error, major, minor;
  const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
  // Both fake key events and a Num Lock keycode are needed; no fixture owns this connection, so it
  // is closed here before the skip returns from the test.
  if (!XTestQueryExtension(display, &event, &error, &major, &minor) || numLock == 0) {
    XCloseDisplay(display);
    GTEST_SKIP() << "no XTEST extension or no Num Lock key";
  }
  auto tapNumLock = [&] {
    XTestFakeKeyEvent(display, numLock, True, CurrentTime);
    XTestFakeKeyEvent(display, numLock, False, CurrentTime);
    XSync(display, False);
  };

  const bool before = X11LockKeyOn(PlatformKey::NumLock);
  EXPECT_EQ(ReadX11KeyState(PlatformKey::NumLock).toggled, before);
  // The lock is tapped twice, so the display ends in the state it began in; e.g. with before =
  // false the first pass expects on and the second off.
  for (const bool expected : {!before, before}) {  // switched, and back
    tapNumLock();
    EXPECT_TRUE(Eventually(std::string("Num Lock ") + (expected ? "on" : "off"),
                           [&] { return X11LockKeyOn(PlatformKey::NumLock) == expected; }));
    EXPECT_EQ(ReadX11KeyState(PlatformKey::NumLock).toggled, expected);
    // The other locks are not taken for it.
    EXPECT_EQ(X11LockKeyOn(PlatformKey::CapsLock), ReadX11KeyState(PlatformKey::CapsLock).toggled);
  }
  XCloseDisplay(display);
}

}  // namespace
}  // namespace terrivox
