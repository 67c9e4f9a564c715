#include "host/x11_window_wake.h"

#include <gtest/gtest.h>

#include <string>

#include <X11/Xlib.h>

#include "support/x_test_window.h"

namespace terrivox {
namespace {

// A client of its own stands in for the window library: it creates the
// window, and the wakes must come to it as Expose events.
class WindowWakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string whyNot;
    display_ = OpenTestDisplay(&whyNot);
    if (display_ == nullptr) GTEST_SKIP() << whyNot;
    // No event selected: the wake reaches the window's creator all the same.
    window_ = MapFocusedTestWindow(display_, 0);
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
    }
  }

  void TearDown() override {
    StopX11WindowWake();
    if (display_ != nullptr) {
      if (window_ != 0) XDestroyWindow(display_, window_);
      XCloseDisplay(display_);
    }
  }

  // The Expose events that have come for the window, once every wake sent
  // so far has been handled by the server: the stop makes a round trip on
  // the wake's connection, this one on ours.
  int ExposesReceived() {
    StopX11WindowWake();
    XSync(display_, False);
    int exposes = 0;
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type != Expose) continue;
      EXPECT_EQ(event.xexpose.window, window_);
      EXPECT_EQ(event.xexpose.count, 0) << "the library redraws on the last expose of a series only";
      EXPECT_TRUE(event.xexpose.send_event);
      ++exposes;
    }
    return exposes;
  }

  Display* display_ = nullptr;
  Window window_ = 0;
};

TEST_F(WindowWakeTest, EachWakeComesToTheWindowsCreatorAsAnExpose) {
  ASSERT_TRUE(StartX11WindowWake(window_));
  WakeX11Window();
  WakeX11Window();
  EXPECT_EQ(ExposesReceived(), 2);
}

TEST_F(WindowWakeTest, NothingIsSentBeforeTheStartOrAfterTheStop) {
  WakeX11Window();
  ASSERT_TRUE(StartX11WindowWake(window_));
  WakeX11Window();
  EXPECT_EQ(ExposesReceived(), 1);  // stops the wake
  WakeX11Window();
  EXPECT_EQ(ExposesReceived(), 0);
}

}  // namespace
}  // namespace terrivox
