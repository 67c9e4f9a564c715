#include "host/x11_key_repeat.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "support/x_test_window.h"

namespace terrivox {
namespace {

TEST(KeyRepeat, NoConnectionIsRefused) { EXPECT_FALSE(ReportRepeatsAsPresses(nullptr)); }

// A window on a connection of its own that receives the key events, and a
// second connection that presses the keys through XTest.
class KeyRepeatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string whyNot;
    tester_ = OpenTestDisplay(&whyNot);
    if (tester_ == nullptr) GTEST_SKIP() << whyNot;
    listener_ = XOpenDisplay(nullptr);
    if (listener_ == nullptr) GTEST_SKIP() << "cannot open a second connection to the X display";
    int event, error, major, minor;
    if (!XTestQueryExtension(tester_, &event, &error, &major, &minor)) GTEST_SKIP() << "no XTEST extension";
    key_ = XKeysymToKeycode(tester_, XK_a);
    if (key_ == 0) GTEST_SKIP() << "the keymap has no a key";

    window_ = MapFocusedTestWindow(listener_, KeyPressMask | KeyReleaseMask);
  }

  void TearDown() override {
    if (listener_ != nullptr) {
      if (window_ != 0) XDestroyWindow(listener_, window_);
      XCloseDisplay(listener_);
    }
    if (tester_ != nullptr) XCloseDisplay(tester_);
  }

  // Holds the key until the window has had `presses` presses of it (the
  // server's repeat delay and rate decide how long), then lets it go. The
  // kinds of the key events that came while it was held, in order.
  std::vector<int> HoldUntilPresses(int presses) {
    XTestFakeKeyEvent(tester_, key_, True, CurrentTime);
    XSync(tester_, False);
    std::vector<int> kinds;
    int seen = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (seen < presses && std::chrono::steady_clock::now() < deadline) {
      while (XPending(listener_) > 0) {
        XEvent event;
        XNextEvent(listener_, &event);
        if ((event.type != KeyPress && event.type != KeyRelease) || event.xkey.keycode != key_) continue;
        kinds.push_back(event.type);
        if (event.type == KeyPress) ++seen;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    XTestFakeKeyEvent(tester_, key_, False, CurrentTime);
    XSync(tester_, False);
    return kinds;
  }

  Display* tester_ = nullptr;
  Display* listener_ = nullptr;
  Window window_ = 0;
  KeyCode key_ = 0;
};

TEST_F(KeyRepeatTest, RepeatsComeAsPressesAlone) {
  ASSERT_TRUE(ReportRepeatsAsPresses(listener_));
  EXPECT_EQ(HoldUntilPresses(3), (std::vector<int>{KeyPress, KeyPress, KeyPress}));
}

// What the window would otherwise see: each repeat is a release and a press.
TEST_F(KeyRepeatTest, OtherwiseEachRepeatIsAReleaseAndAPress) {
  EXPECT_EQ(HoldUntilPresses(3), (std::vector<int>{KeyPress, KeyRelease, KeyPress, KeyRelease, KeyPress}));
}

}  // namespace
}  // namespace terrivox
