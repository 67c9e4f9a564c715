// The computer at the real window's keyboard. With --computer red the
// person plays Green's turns with real key events; the computer's turns
// change the screen while nobody presses a key, a key the person presses
// during them is dropped, and closing the window ends the program with
// status 0. With --computer both a demonstration plays by itself until the
// person presses a key.
//
// The window's picture is read at the middle of page pixels, scaled as the
// viewport arithmetic says (square pixels, full screen). No window manager
// runs on the private server: keys go to the window under the pointer.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "display/presentation.h"
#include "display/viewport.h"
#include "x_session.h"

namespace terrivox::e2e {
namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
constexpr int kPageWidth = 320;
constexpr int kPageHeight = 200;
constexpr int kTimeoutMs = 20'000;
constexpr unsigned kNumLockKeycode = 77;

// Palette colours as the window shows them.
constexpr std::uint32_t kGreen = 0x00AA00;
constexpr std::uint32_t kRed = 0xAA0000;
constexpr std::uint32_t kBrown = 0xAA5500;     // colour 6: frames, cursors, the viewer's frame
constexpr std::uint32_t kLightRed = 0xFF5555;  // colour 12: the text screens' frame

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// One screenshot of the window, read as page pixels.
class PageOnScreen {
 public:
  PageOnScreen(XServer& server, Window window) {
    screen_ = server.Screenshot(&width_, &height_);
    server.WindowOrigin(window, &originX_, &originY_);
  }
  std::uint32_t operator()(int pageX, int pageY) const {
    static const Viewport viewport =
        ComputeViewport(kPageWidth, kPageHeight, kScreenWidth, kScreenHeight, kFullScreenSquarePixels, false);
    const WindowRect cell = MapFrameRect(viewport, pageX, pageY, pageX, pageY);
    const int x = originX_ + cell.left + cell.width / 2;
    const int y = originY_ + cell.top + cell.height / 2;
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0xFFFFFFFF;
    return screen_[static_cast<std::size_t>(y) * width_ + x];
  }
  // The moving side the panel shows: 1 Green, 2 Red, 0 neither.
  int Mover() const {
    const PageOnScreen& at = *this;
    if (at(10, 8) == kGreen && at(8, 16) == 0) return 1;
    if (at(10, 8) == 0 && at(8, 16) == kRed) return 2;
    return 0;
  }
  // Pixels of the colour in the field (every second one: enough to see
  // lines of it, quick enough to poll).
  int FieldPixels(std::uint32_t colour) const {
    int count = 0;
    for (int y = 31; y < kPageHeight - 1; ++y) {
      for (int x = 1 + y % 2; x < kPageWidth - 1; x += 2) count += (*this)(x, y) == colour;
    }
    return count;
  }

 private:
  std::vector<std::uint32_t> screen_;
  int width_ = 0, height_ = 0, originX_ = 0, originY_ = 0;
};

class OpponentEndToEndTest : public testing::Test {
 protected:
  void Start(const std::string& sides) {
    ASSERT_TRUE(server.ok()) << "Xvfb could not be started";
    if (!server.LockOn(XK_Num_Lock)) {
      server.PressKeycode(kNumLockKeycode, true);
      server.PressKeycode(kNumLockKeycode, false);
    }
    ASSERT_TRUE(server.LockOn(XK_Num_Lock));
    game.emplace(TERRIVOX_EXECUTABLE, server,
                 GameStart{.arguments = {"--computer", sides},
                           .environment = {},
                           .captureOutput = false,
                           .captureErrors = false});
    window = server.WaitForWindow("Untitled", kTimeoutMs);
    ASSERT_NE(window, 0u) << "the game window did not appear";
    ASSERT_TRUE(server.WaitForWindowSize(window, kScreenWidth, kScreenHeight, kTimeoutMs))
        << "the game did not go full screen";
    int x = 0, y = 0;
    server.WindowOrigin(window, &x, &y);
    server.MovePointer(std::max(x, 0) + 20, std::max(y, 0) + 20);
  }

  // Polls the window until the condition holds of its picture.
  testing::AssertionResult WaitFor(const std::function<bool(const PageOnScreen&)>& holds, const std::string& what,
                                   int timeoutMs = kTimeoutMs) {
    const std::int64_t deadline = NowMs() + timeoutMs;
    while (true) {
      if (holds(PageOnScreen(server, window))) return testing::AssertionSuccess();
      if (NowMs() >= deadline) return testing::AssertionFailure() << "waited in vain for " << what;
      SleepMs(50);
    }
  }

  XServer server{kScreenWidth, kScreenHeight};
  std::optional<GameProcess> game;
  Window window = 0;
};

TEST_F(OpponentEndToEndTest, ThePersonPlaysGreenTheComputerRed) {
  Start("red");
  // The title and the instructions question are the person's.
  ASSERT_TRUE(WaitFor([](const PageOnScreen& page) { return page(0, 0) == kLightRed; }, "the title page"));
  server.TapKey(XK_space);
  server.TapKey(XK_n);
  ASSERT_TRUE(WaitFor([](const PageOnScreen& page) { return page.Mover() != 0; }, "the battle board"));
  // Should Red move first, the computer plays its turn by itself.
  ASSERT_TRUE(WaitFor([](const PageOnScreen& page) { return page.Mover() == 1; }, "Green's turn"));

  for (int turn = 0; turn < 2; ++turn) {
    SCOPED_TRACE(turn);
    // Green's turn, the person's keys: the pen down, three steps, the pen
    // up, the end of the turn.
    const int green = PageOnScreen(server, window).FieldPixels(kGreen);
    const int red = PageOnScreen(server, window).FieldPixels(kRed);
    for (KeySym key : {XK_space, XK_KP_8, XK_KP_8, XK_KP_8, XK_KP_8, XK_space}) server.TapKey(key);
    ASSERT_TRUE(WaitFor([green](const PageOnScreen& page) { return page.FieldPixels(kGreen) > green; },
                        "Green's steps on the field"));
    server.TapKey(XK_asciicircum, {XK_Shift_L});
    ASSERT_TRUE(WaitFor([](const PageOnScreen& page) { return page.Mover() == 2; }, "Red's turn"));
    // The person's "H" in the computer's turn would hide the viewer: it is
    // dropped, and the viewer's frame stays.
    server.TapKey(XK_h);
    server.TapKey(XK_q);
    // The computer draws with no key pressed, then hands the turn back.
    ASSERT_TRUE(WaitFor([red](const PageOnScreen& page) { return page.FieldPixels(kRed) > red; },
                        "the computer's drawing"));
    ASSERT_TRUE(WaitFor([](const PageOnScreen& page) { return page.Mover() == 1; }, "Green's turn again"));
    const PageOnScreen after(server, window);
    EXPECT_EQ(after(32, 1), kBrown) << "the viewer was hidden by a key of the computer's turn";
    EXPECT_EQ(after(0, 0), kBrown) << "the battle board is gone";
  }

  server.SendCloseRequest(window);
  EXPECT_EQ(game->WaitForExit(kTimeoutMs), 0);
}

TEST_F(OpponentEndToEndTest, ADemonstrationPlaysUntilTheFirstKey) {
  Start("both");
  // The computer leaves the title and the question itself and plays.
  ASSERT_TRUE(WaitFor(
      [](const PageOnScreen& page) { return page.FieldPixels(kGreen) > 20 && page.FieldPixels(kRed) > 20; },
      "both sides drawing", 60'000));
  EXPECT_TRUE(game->Running());
  server.TapKey(XK_space);
  EXPECT_EQ(game->WaitForExit(kTimeoutMs), 0);
}

}  // namespace
}  // namespace terrivox::e2e
