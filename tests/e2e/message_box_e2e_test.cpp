// The runtime error box of the real program: it appears every time, and it
// goes when the program goes. (Its answers are the close script's part:
// tests/e2e/close_anytime.sh answers it Yes and No.)

// Before the X headers: Xlib's None macro breaks Google Test's.
#include "support/eventually.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "x_session.h"

namespace terrivox::e2e {
namespace {

constexpr char kBoxTitle[] = "Unhandled Error #5";

// The error probe raises error 5 as its first statement. Starts are
// repeated: a box that only sometimes appears is the fault guarded against.
// The program is then killed, and the box must not outlive it.
TEST(MessageBoxE2e, TheErrorBoxAppearsEveryTimeAndGoesWithTheProgram) {
  XServer server;
  ASSERT_TRUE(server.ok());
  for (int start = 0; start < 8; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    GameProcess probe(TERRIVOX_ERROR_PROBE, server);
    ASSERT_NE(server.WaitForWindow(kBoxTitle, 20'000), 0u) << "the error box did not appear";
    kill(probe.pid(), SIGKILL);
    ASSERT_TRUE(probe.WaitForExit(20'000).has_value());
    EXPECT_TRUE(Eventually("the box to go with the program", [&] { return server.FindWindow(kBoxTitle) == 0; }));
  }
}

}  // namespace
}  // namespace terrivox::e2e
