// Key press to picture: the time from a key pressed in the game's window to
// the first changed pixels on the screen, on the battle board.
//
// Starts a private Xvfb (1280 × 1024, or the size given) and the game on it, goes from the
// title page to the battle board ("n": no instructions; the close-up viewer
// is on at battle start), switches Num Lock on, finds the moving side's
// cursor, and then presses keypad 6 and 4 alternately with the pen up: the
// cursor steps right and back. For each press, XTest sends the key and
// XGetImage looks at a small rectangle around the cursor every millisecond
// until it differs from before the press. Prints the median, the 95th
// percentile and the maximum.
//
// Usage: key_latency [path/to/terrivox] [presses] [WIDTHxHEIGHT]
// On a machine that other work keeps busy, `chrt -f 5 key_latency ...` (as
// root) runs it, its X server and the game ahead of that work.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "screen_watch.h"
#include "x_session.h"

namespace {

using terrivox::e2e::GameProcess;
using terrivox::e2e::NowMs;
using terrivox::e2e::XServer;
using Clock = std::chrono::steady_clock;
using terrivox::bench::Grab;
using terrivox::bench::Percentile;
using terrivox::bench::Rect;
using terrivox::bench::SleepMs;
using terrivox::bench::WaitUntilStill;

// Waits until the rectangle differs from `before`; false after the timeout.
bool WaitForChange(Display* display, const Rect& rect, const std::vector<std::uint32_t>& before, int timeoutMs) {
  const std::int64_t deadline = NowMs() + timeoutMs;
  while (NowMs() < deadline) {
    if (Grab(display, rect) != before) return true;
    SleepMs(5);
  }
  return false;
}

bool AnyLit(const std::vector<std::uint32_t>& pixels) {
  return std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t pixel) { return pixel != 0; });
}

void Tap(XServer& server, KeySym key) {
  const unsigned code = XKeysymToKeycode(server.display(), key);
  server.PressKeycode(code, true);
  SleepMs(20);
  server.PressKeycode(code, false);
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "key_latency: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string game = argc > 1 ? argv[1] : "build/terrivox";
  const int presses = argc > 2 ? std::atoi(argv[2]) : 200;
  if (presses <= 0) return Fail("the number of presses must be positive");
  int width = 1280, height = 1024;
  if (argc > 3 && (std::sscanf(argv[3], "%dx%d", &width, &height) != 2 || width < 320 || height < 200)) {
    return Fail("the screen size must be WIDTHxHEIGHT, at least 320x200");
  }

  XServer server(width, height);
  if (!server.ok()) return Fail("Xvfb could not be started");
  Display* display = server.display();
  GameProcess process(game, server);
  const Window window = server.WaitForWindow("Untitled", 10'000);
  if (window == 0) return Fail("the game window did not appear");
  server.MovePointer(width / 2, height / 2);  // keys go to the window under the pointer

  // The whole screen, for the pages before the board.
  const Rect screen{0, 0, width, height};
  const std::int64_t titleDeadline = NowMs() + 10'000;
  while (!AnyLit(Grab(display, screen))) {
    if (NowMs() > titleDeadline) return Fail("the title page did not appear");
    SleepMs(20);
  }
  if (!WaitUntilStill(display, screen, 300, 10'000)) return Fail("the title page does not settle");
  if (!server.LockOn(XK_Num_Lock)) Tap(server, XK_Num_Lock);
  if (!server.LockOn(XK_Num_Lock)) return Fail("Num Lock cannot be switched on");

  for (const KeySym key : {XK_space, XK_n}) {  // any key at the title, then no instructions
    const std::vector<std::uint32_t> before = Grab(display, screen);
    Tap(server, key);
    if (!WaitForChange(display, screen, before, 10'000)) return Fail("the game did not answer a key");
    if (!WaitUntilStill(display, screen, 300, 10'000)) return Fail("the page does not settle");
  }

  // The cursor: what one step right changes on the screen.
  const std::vector<std::uint32_t> board = Grab(display, screen);
  Tap(server, XK_KP_6);
  if (!WaitForChange(display, screen, board, 10'000)) return Fail("keypad 6 did not move the cursor");
  if (!WaitUntilStill(display, screen, 300, 10'000)) return Fail("the board does not settle");
  const std::vector<std::uint32_t> moved = Grab(display, screen);
  int left = screen.width, top = screen.height, right = -1, bottom = -1;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      const std::size_t index = static_cast<std::size_t>(y) * screen.width + x;
      if (board[index] == moved[index]) continue;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return Fail("no cursor found");
  const Rect watched{std::max(left - 4, 0), std::max(top - 4, 0),
                     std::min(right + 4, width - 1) - std::max(left - 4, 0) + 1,
                     std::min(bottom + 4, height - 1) - std::max(top - 4, 0) + 1};

  std::mt19937 random(12345);
  std::uniform_int_distribution<int> pause(20, 60);
  std::vector<double> latencies;
  int missed = 0;
  for (int press = 0; press < presses; ++press) {
    const KeySym key = press % 2 == 0 ? XK_KP_4 : XK_KP_6;
    const unsigned code = XKeysymToKeycode(display, key);
    if (!WaitUntilStill(display, watched, 40, 5'000)) return Fail("the cursor does not settle");
    SleepMs(pause(random));  // presses fall at every point of the game's timing
    const std::vector<std::uint32_t> before = Grab(display, watched);
    const Clock::time_point pressed = Clock::now();
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XFlush(display);
    bool changed = false;
    Clock::time_point seen;
    for (Clock::time_point next = pressed; Clock::now() - pressed < std::chrono::seconds(2);) {
      if (Grab(display, watched) != before) {
        seen = Clock::now();
        changed = true;
        break;
      }
      next += std::chrono::milliseconds(1);
      std::this_thread::sleep_until(next);
    }
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
    if (!changed) {
      ++missed;
      continue;
    }
    latencies.push_back(std::chrono::duration<double, std::milli>(seen - pressed).count());
  }
  if (latencies.empty()) return Fail("no press changed the picture");
  std::sort(latencies.begin(), latencies.end());
  std::printf(
      "key press to changed pixels at %d x %d over %zu presses of keypad 6 and 4 (pen up, viewer on, "
      "%d missed):\n",
      width, height, latencies.size(), missed);
  std::printf("median %.1f ms, p95 %.1f ms, max %.1f ms (min %.1f ms)\n", Percentile(latencies, 0.5),
              Percentile(latencies, 0.95), latencies.back(), latencies.front());
  return 0;
}
