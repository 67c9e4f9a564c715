// Two real programs in a network game, each in its own window on its own X
// server, played with real key events on both: the host's page shows the
// join code and the port before the title; a battle's turns are played on
// the moving side's machine while the other machine's keys are dropped;
// the two windows show the same picture at every turn start; a close on
// one ends both with status 0, the other after its "Alert" box is answered.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "net_windows.h"

namespace terrivox::net_test {
namespace {

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool AnyLit(const std::vector<std::uint32_t>& picture) {
  for (std::uint32_t pixel : picture) {
    if (pixel != 0) return true;
  }
  return false;
}

// Types a key on the moving side's machine and waits until its picture
// shows it played, as a player watching the screen would: a key typed ahead
// of a slow build could meet one of the game's flushes of typed-ahead keys.
::testing::AssertionResult Play(NetWindows& net, bool onHost, KeySym key,
                                const std::vector<KeySym>& modifiers = {}) {
  const auto picture = [&] { return onHost ? net.HostPicture() : net.JoinerPicture(); };
  const std::vector<std::uint32_t> before = picture();
  (onHost ? *net.hostServer : *net.joinerServer).TapKey(key, modifiers);
  const std::int64_t deadline = e2e::NowMs() + 20'000;
  while (picture() == before) {
    if (e2e::NowMs() >= deadline) return ::testing::AssertionFailure() << "key " << key << " changed nothing";
    SleepMs(10);
  }
  return ::testing::AssertionSuccess();
}

TEST(NetWindows, ABattleOnTwoMachinesShowsTheSamePictureAtEveryTurnStartAndACloseEndsBoth) {
  NetWindows net;
  std::string problem;
  ASSERT_TRUE(net.Start(TERRIVOX_EXECUTABLE, &problem)) << problem;
  EXPECT_EQ(net.hostSaid.at(0), "Waiting for the other player");
  // Each says which colour its person plays.
  EXPECT_NE(std::find(net.hostSaid.begin(), net.hostSaid.end(), "You play Green."), net.hostSaid.end());
  ASSERT_EQ(net.joinerSaid.size(), 2u);
  EXPECT_EQ(net.joinerSaid[1], "You play Red.");
  EXPECT_EQ(net.code.size(), 9u);

  // The title on both.
  std::vector<std::uint32_t> picture;
  ASSERT_TRUE(net.WaitForSamePictures(15'000, &picture)) << "the title pages differ";
  ASSERT_TRUE(AnyLit(picture));
  // The title's answer is the host's: the joining machine's key is dropped.
  net.joinerServer->TapKey(XK_space);
  SleepMs(500);
  EXPECT_EQ(net.HostPicture(), picture) << "a key on the joining machine answered the title";
  net.hostServer->TapKey(XK_space);
  SleepMs(300);
  net.hostServer->TapKey(XK_n);

  // Six turns, each played on the moving side's machine with real keys:
  // pen down, steps on the keypad, pen up, the end of the turn.
  int turnsSeen = 0;
  int lastMover = 0;
  for (int turn = 1; turn <= 6; ++turn) {
    // The turn has started once both pictures stand still, the same, with
    // the new side's icon (the end of a turn pauses on a panel with none).
    int mover = 0;
    const std::int64_t deadline = e2e::NowMs() + 20'000;
    while (e2e::NowMs() < deadline) {
      ASSERT_TRUE(net.WaitForSamePictures(20'000, &picture))
          << "the pictures differ at the start of turn " << turn;
      mover = NetWindows::Mover(picture);
      if (mover != 0 && mover != lastMover) break;
      SleepMs(100);
    }
    ASSERT_NE(mover, 0) << "no side's turn shown at turn " << turn;
    ASSERT_NE(mover, lastMover) << "the turn did not pass at turn " << turn;
    lastMover = mover;
    ++turnsSeen;
    e2e::XServer& other = mover == 1 ? *net.joinerServer : *net.hostServer;
    // A key on the other machine reaches neither game.
    other.TapKey(XK_KP_6);
    SleepMs(400);
    EXPECT_EQ(net.HostPicture(), picture) << "turn " << turn << ": the other machine's key was played";
    EXPECT_EQ(net.JoinerPicture(), picture) << "turn " << turn << ": the other machine's key was played";
    for (KeySym key : {XK_space, XK_KP_6, XK_KP_6, XK_KP_3, XK_KP_2, XK_space}) {
      ASSERT_TRUE(Play(net, mover == 1, key)) << "turn " << turn;
    }
    ASSERT_TRUE(Play(net, mover == 1, XK_6, {XK_Shift_L})) << "turn " << turn;  // '^': the end of the turn
  }
  EXPECT_EQ(turnsSeen, 6);
  const std::int64_t deadline = e2e::NowMs() + 20'000;
  while (e2e::NowMs() < deadline) {
    ASSERT_TRUE(net.WaitForSamePictures(20'000, &picture)) << "the pictures differ at the start of turn 7";
    if (NetWindows::Mover(picture) != 0 && NetWindows::Mover(picture) != lastMover) break;
    SleepMs(100);
  }
  EXPECT_NE(NetWindows::Mover(picture), lastMover) << "turn 7 did not start";

  // A close on the host's window: it ends at once, the joining program after its box.
  const std::int64_t closed = e2e::NowMs();
  net.hostServer->SendCloseRequest(net.hostWindow);
  EXPECT_EQ(net.host->WaitForExit(5'000), 0);
  // How long the ending took is a figure to watch, not a pass mark.
  RecordProperty("host_close_to_exit_ms", std::to_string(e2e::NowMs() - closed));
  std::printf("host's close request to exit: %lld ms\n", static_cast<long long>(e2e::NowMs() - closed));
  const Window box = net.joinerServer->WaitForWindow("Alert", 10'000);
  ASSERT_NE(box, 0u) << "the joining program showed no Alert box";
  EXPECT_TRUE(net.joiner->Running()) << "the joining program ended before its box was answered";
  NetWindows::PointInto(*net.joinerServer, box);
  net.joinerServer->TapKey(XK_Return);
  EXPECT_EQ(net.joiner->WaitForExit(5'000), 0);
}

}  // namespace
}  // namespace terrivox::net_test
