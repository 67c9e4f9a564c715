// The real program in a real X server: the window is drawn when something
// is new, and whenever its picture is lost; a paused window keeps its
// picture.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "x_session.h"

namespace terrivox::e2e {
namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
constexpr int kTimeoutMs = 10'000;

// Colours of the game's pages on the screen.
constexpr std::uint32_t kPromptFrameColour = 0xFF5555;  // light red: the frame around the title and questions
constexpr std::uint32_t kBoardColour = 0xAA5500;        // brown: the battle board's lines
constexpr std::uint32_t kWhite = 0xFFFFFF;

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// What the screen showed of the window: its pixels from its inside's
// top-left corner (cut to the screen), 0xRRGGBB.
struct WindowShot {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xFF000000;  // no such pixel
    return pixels[static_cast<std::size_t>(y) * width + x];
  }
  long Count(std::uint32_t colour) const { return std::count(pixels.begin(), pixels.end(), colour); }
  bool operator==(const WindowShot&) const = default;
};

class RepaintTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.ok()) << "Xvfb could not be started";
    window = server.WaitForWindow("Untitled", kTimeoutMs);
    ASSERT_NE(window, 0u) << "the game window did not appear";
  }

  WindowShot Shot() {
    int width = 0, height = 0, originX = 0, originY = 0;
    const auto pixels = server.Screenshot(&width, &height);
    server.WindowOrigin(window, &originX, &originY);
    WindowShot shot;
    const auto geometry = server.WindowGeometry(window);
    if (!geometry || pixels.empty()) return shot;
    shot.width = std::max(0, std::min(geometry->width, width - originX));
    shot.height = std::max(0, std::min(geometry->height, height - originY));
    for (int y = 0; y < shot.height; ++y) {
      for (int x = 0; x < shot.width; ++x) {
        shot.pixels.push_back(pixels[static_cast<std::size_t>(y + originY) * width + x + originX]);
      }
    }
    return shot;
  }

  // Polls the window until its picture satisfies the condition; the last
  // picture seen either way.
  testing::AssertionResult WaitForPicture(const std::function<bool(const WindowShot&)>& condition,
                                          const std::string& what, WindowShot* seen = nullptr) {
    const std::int64_t deadline = NowMs() + kTimeoutMs;
    while (true) {
      WindowShot shot = Shot();
      const bool met = condition(shot);
      if (seen != nullptr) *seen = shot;
      if (met) return testing::AssertionSuccess();
      if (NowMs() >= deadline) return testing::AssertionFailure() << "the window did not show " << what;
      SleepMs(50);
    }
  }

  // The title page in full screen with square pixels: its frame runs along
  // the page's edge, rows 113 and 911 of the window.
  static bool TitleShown(const WindowShot& shot) {
    return shot.At(640, 113) == kPromptFrameColour && shot.At(640, 911) == kPromptFrameColour &&
           shot.Count(kWhite) > 1000 && shot.Count(kBoardColour) == 0;
  }

  // "Press any key to continue" on the last row, pages rows 192 to 199.
  static bool PromptShown(const WindowShot& shot) {
    for (int y = 113 + 192 * 4; y < 113 + 200 * 4 - 4; ++y) {
      for (int x = 4; x < 200 * 4; ++x) {
        if (shot.At(x, y) == kWhite) return true;
      }
    }
    return false;
  }

  void WaitForFullScreenTitle(WindowShot* seen = nullptr) {
    ASSERT_TRUE(server.WaitForWindowSize(window, kScreenWidth, kScreenHeight, kTimeoutMs));
    ASSERT_TRUE(WaitForPicture(TitleShown, "the title page", seen));
    // Keys go to the window under the pointer: no window manager gives focus.
    server.MovePointer(640, 512);
  }

  XServer server{kScreenWidth, kScreenHeight};
  GameProcess game{TERRIVOX_EXECUTABLE, server};
  Window window = 0;
};

// --- Repainting: the window is drawn when something is new, and whenever
// its picture is lost.

// Maps a white window of another client over the game's and takes it away
// again: the game's window is uncovered with its picture gone.
void CoverAndUncover(XServer& server, const std::function<bool()>& covered) {
  Display* display = server.display();
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = WhitePixel(display, DefaultScreen(display));
  const Window cover =
      XCreateWindow(display, DefaultRootWindow(display), 0, 0, kScreenWidth, kScreenHeight, 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(display, cover);
  XSync(display, False);
  const std::int64_t deadline = NowMs() + kTimeoutMs;
  while (!covered() && NowMs() < deadline) SleepMs(20);
  XUnmapWindow(display, cover);
  XDestroyWindow(display, cover);
  XSync(display, False);
}

TEST_F(RepaintTest, AnUncoveredWindowIsRepainted) {
  WindowShot title;
  WaitForFullScreenTitle(&title);
  bool wasCovered = false;
  CoverAndUncover(server,
                  [&] { return wasCovered = Shot().Count(kWhite) == static_cast<long>(title.pixels.size()); });
  ASSERT_TRUE(wasCovered) << "the covering window did not show";
  EXPECT_TRUE(WaitForPicture([&](const WindowShot& shot) { return shot == title; }, "the title page again"));
}

// A page pixel as the picture shows it at a scale: the middle of its block.
std::uint32_t PagePixel(const WindowShot& shot, int top, int rows, int columnsPerPixel, int x, int y) {
  return shot.At(x * columnsPerPixel + columnsPerPixel / 2, top + (2 * y + 1) * rows / 400);
}

TEST_F(RepaintTest, AReshapeRepaints) {
  WindowShot fullScreen;
  WaitForFullScreenTitle(&fullScreen);
  // Another client makes the window 640 × 400: the page's own aspect, so the
  // picture fills it at twice the page's size.
  XResizeWindow(server.display(), window, 640, 400);
  XSync(server.display(), False);
  ASSERT_TRUE(server.WaitForWindowSize(window, 640, 400, kTimeoutMs));
  auto samePage = [&](const WindowShot& shot) {
    if (shot.width != 640 || shot.height != 400) return false;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        // 4 × 799/200 from row 113 in full screen; 2 × 2 now.
        if (PagePixel(fullScreen, 113, 799, 4, x, y) != PagePixel(shot, 0, 400, 2, x, y)) return false;
      }
    }
    return true;
  };
  EXPECT_TRUE(WaitForPicture(samePage, "the title page at twice its size"));
}

TEST_F(RepaintTest, PauseFreezesThePictureAndTheNextKeyOnlyResumes) {
  WindowShot title;
  WaitForFullScreenTitle(&title);
  server.TapKey(XK_Pause);
  // Paused, a lost picture is painted again as it was.
  bool wasCovered = false;
  CoverAndUncover(server,
                  [&] { return wasCovered = Shot().Count(kWhite) == static_cast<long>(title.pixels.size()); });
  ASSERT_TRUE(wasCovered) << "the covering window did not show";
  EXPECT_TRUE(
      WaitForPicture([&](const WindowShot& shot) { return shot == title; }, "the paused title page again"));
  // "n" only ends the pause; the "q" after it is read at the title and ends
  // the game with the closing prompt. Had "n" been read, it would have
  // turned the title into the instructions question, and "q" would answer
  // that with the battle board.
  server.TapKey(XK_n);
  server.TapKey(XK_q);
  ASSERT_TRUE(WaitForPicture(PromptShown, "the closing prompt"));
  server.TapKey(XK_space);
  EXPECT_EQ(game.WaitForExit(5'000), 0);
}

}  // namespace
}  // namespace terrivox::e2e
