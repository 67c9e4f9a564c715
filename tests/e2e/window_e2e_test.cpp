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

  // Waits until the game has gone full screen and drawn its prompt.
  void WaitForFullScreenPrompt() {
    ASSERT_TRUE(server.WaitForWindowSize(window, kScreenWidth, kScreenHeight, 10'000));
    const std::int64_t deadline = NowMs() + 10'000;
    while (NowMs() < deadline && !PromptShown()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(PromptShown()) << "no white text on the last row";
  }

  bool PromptShown() {
    int width = 0, height = 0, originX = 0, originY = 0;
    const auto pixels = server.Screenshot(&width, &height);
    server.WindowOrigin(window, &originX, &originY);
    for (int y = originY + 880; y < originY + 912 && y < height; ++y) {
      for (int x = originX; x < originX + 800 && x < width; ++x) {
        if (pixels[static_cast<std::size_t>(y) * width + x] == 0xFFFFFF) return true;
      }
    }
    return false;
  }

  XServer server{kScreenWidth, kScreenHeight};
  // Started before the game: the window library looks for it at start-up.
  std::unique_ptr<WindowManager> manager = StartWindowManager(GetParam(), server);
  GameProcess game{TERRIVOX_EXECUTABLE, server};
  Window window = 0;
};

TEST_P(GameWindowTest, FullScreenWithSquarePixelsAndBlackBars) {
  WaitForFullScreenPrompt();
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
  // black bar, and the page itself is black but for the prompt.
  int whiteTop = height, whiteBottom = -1, whiteLeft = width, whiteRight = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * width + x];
      if (pixel == 0) continue;
      ASSERT_EQ(pixel, 0xFFFFFFu) << "at " << x << "," << y;
      whiteTop = std::min(whiteTop, y);
      whiteBottom = std::max(whiteBottom, y);
      whiteLeft = std::min(whiteLeft, x);
      whiteRight = std::max(whiteRight, x);
    }
  }
  // "Press any key to continue" on text row 25 (page rows 192 to 199), 25
  // cells from column 1: page x 0 to 199, four window pixels per page pixel.
  EXPECT_GE(whiteTop, 113 + 192 * 4 - 4);
  EXPECT_LE(whiteBottom, 911);
  EXPECT_GE(whiteLeft, 0);
  EXPECT_LE(whiteRight, 200 * 4);
  // Glyph strokes are whole page pixels: at least 4 window pixels high.
  EXPECT_GE(whiteBottom - whiteTop + 1, 4 * 6);
}

TEST_P(GameWindowTest, AKeyEndsTheProgramWithStatusZero) {
  WaitForFullScreenPrompt();
  server.MovePointer(100, 100);
  server.TapKey(XK_space);
  EXPECT_EQ(game.WaitForExit(5'000), 0);
}

TEST_P(GameWindowTest, CloseRequestWhileWaitingForAKeyEndsTheProgram) {
  WaitForFullScreenPrompt();  // the program waits for a key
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
