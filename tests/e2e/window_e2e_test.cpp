// The real program in a real X server, without a window manager and under
// openbox: presentation, key ending, closing.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "x_session.h"

namespace terrivox::e2e {
namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
// The frame of the game's text screens, colour 12.
constexpr std::uint32_t kFrameColour = 0xFF5555;

// Whether a window manager runs on the server, by test parameter.
std::unique_ptr<WindowManager> StartWindowManager(bool wanted, XServer& server) {
  return wanted ? std::make_unique<WindowManager>(server) : nullptr;
}

class GameWindowTest : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.ok()) << "Xvfb could not be started";
    if (GetParam()) {
      ASSERT_TRUE(manager && manager->ok()) << "openbox did not take the screen over";
    }
    window = server.WaitForWindow("Untitled", 10'000);
    ASSERT_NE(window, 0u) << "the game window did not appear";
  }

  // Waits until the game has gone full screen and shows its title page
  // (white text and the frame in light red).
  void WaitForFullScreenTitle() {
    ASSERT_TRUE(server.WaitForWindowSize(window, kScreenWidth, kScreenHeight, 10'000));
    const std::int64_t deadline = NowMs() + 10'000;
    while (NowMs() < deadline && !TitleShown()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(TitleShown()) << "no title text and frame";
  }

  // White pixels within the window rows, from the window's inside.
  bool WhiteInRows(int top, int bottom) {
    int width = 0, height = 0, originX = 0, originY = 0;
    const auto pixels = server.Screenshot(&width, &height);
    server.WindowOrigin(window, &originX, &originY);
    for (int y = std::max(originY + top, 0); y < originY + bottom && y < height; ++y) {
      for (int x = std::max(originX, 0); x < originX + 800 && x < width; ++x) {
        if (pixels[static_cast<std::size_t>(y) * width + x] == 0xFFFFFF) return true;
      }
    }
    return false;
  }

  // The title's text on page rows 48 to 183, and its frame's top and bottom
  // lines where full screen with square pixels puts them (window rows 113 and
  // 911): a picture still drawn at the window's former size does not count.
  bool TitleShown() {
    int width = 0, height = 0, originX = 0, originY = 0;
    const auto pixels = server.Screenshot(&width, &height);
    server.WindowOrigin(window, &originX, &originY);
    const int middleX = std::max(originX, 0) + 640;
    auto frameAt = [&](int row) {
      const int y = originY + row;
      return y >= 0 && y < height && middleX < width &&
             pixels[static_cast<std::size_t>(y) * width + middleX] == kFrameColour;
    };
    return frameAt(113) && frameAt(911) && WhiteInRows(113 + 48 * 4, 113 + 184 * 4);
  }

  // "Press any key to continue" on text row 25, page rows 192 to 199.
  bool PromptShown() { return WhiteInRows(880, 912); }

  XServer server{kScreenWidth, kScreenHeight};
  // Started before the game: the window library looks for it at start-up.
  std::unique_ptr<WindowManager> manager = StartWindowManager(GetParam(), server);
  GameProcess game{TERRIVOX_EXECUTABLE, server};
  Window window = 0;
};

TEST_P(GameWindowTest, FullScreenWithSquarePixelsAndBlackBars) {
  WaitForFullScreenTitle();
  int width = 0, height = 0;
  const auto pixels = server.Screenshot(&width, &height);
  ASSERT_EQ(width, kScreenWidth);
  ASSERT_EQ(height, kScreenHeight);
  // The window covers the screen from its corner, with or without a window
  // manager.
  int originX = -1, originY = -1;
  server.WindowOrigin(window, &originX, &originY);
  EXPECT_EQ(originX, 0);
  EXPECT_EQ(originY, 0);
  // The 320 × 200 page is 1280 × 799 from row 113: everything outside is a
  // black bar. On the page the title's white text and its frame, the box
  // around the whole page, mark the page's edges.
  int litTop = height, litBottom = -1, litLeft = width, litRight = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * width + x];
      if (pixel == 0) continue;
      ASSERT_TRUE(pixel == 0xFFFFFFu || pixel == kFrameColour)
          << "at " << x << "," << y << ": " << std::hex << pixel;
      litTop = std::min(litTop, y);
      litBottom = std::max(litBottom, y);
      litLeft = std::min(litLeft, x);
      litRight = std::max(litRight, x);
    }
  }
  EXPECT_EQ(litTop - originY, 113);
  EXPECT_EQ(litBottom - originY, 911);
  EXPECT_EQ(litLeft, std::max(originX, 0));
  EXPECT_EQ(litRight, std::min(originX + kScreenWidth - 1, width - 1));
  // The frame's top line is one page pixel: four window rows.
  const int frameX = std::max(originX, 0) + 640;
  for (int row = 0; row < 6; ++row) {
    const std::uint32_t pixel = pixels[static_cast<std::size_t>(originY + 113 + row) * width + frameX];
    EXPECT_EQ(pixel, row < 4 ? kFrameColour : 0u) << "row " << row << " of the frame's top line";
  }
}

TEST_P(GameWindowTest, QAtTheTitleThenAnyKeyEndsTheProgramWithStatusZero) {
  WaitForFullScreenTitle();
  server.MovePointer(100, 100);
  server.TapKey(XK_q);
  const std::int64_t deadline = NowMs() + 10'000;
  while (NowMs() < deadline && !PromptShown()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(PromptShown()) << "no closing prompt on the last row";
  EXPECT_TRUE(game.Running()) << "the program ended before the prompt was answered";
  server.TapKey(XK_space);
  EXPECT_EQ(game.WaitForExit(5'000), 0);
}

TEST_P(GameWindowTest, CloseRequestWhileWaitingForAKeyEndsTheProgram) {
  WaitForFullScreenTitle();  // the program waits for a key
  const std::int64_t start = NowMs();
  server.SendCloseRequest(window);
  EXPECT_EQ(game.WaitForExit(5'000), 0);
  // How long the ending took is a figure to watch, not a pass mark.
  RecordProperty("close_to_exit_ms", std::to_string(NowMs() - start));
  std::printf("close request to exit: %lld ms\n", static_cast<long long>(NowMs() - start));
}

TEST_P(GameWindowTest, CloseRequestRightAfterStartEndsTheProgram) {
  server.SendCloseRequest(window);
  EXPECT_EQ(game.WaitForExit(5'000), 0);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, GameWindowTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Openbox" : "NoWindowManager";
                         });

}  // namespace
}  // namespace terrivox::e2e
