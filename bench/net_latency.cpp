// Key press to picture across the network: the time from a key pressed in
// one program's window to the first changed pixels in the other program's
// window, each program on its own private Xvfb (1280 × 1024), joined over
// loopback; beside it the same press's time to the first changed pixels in
// its own window (the local figure).
//
// Goes from the title page to the battle board ("n": no instructions), and
// on the moving side's machine presses keypad 6 and 4 alternately with the
// pen up: the cursor steps right and back on both screens. For each press,
// XGetImage looks at a small rectangle around the cursor on both screens
// every millisecond until each differs from before the press. Prints the
// median, the 95th percentile and the maximum of both.
//
// Usage: net_latency [path/to/terrivox] [presses]

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include "net/net_windows.h"
#include "screen_watch.h"

namespace {

using terrivox::e2e::NowMs;
using terrivox::e2e::XServer;
using terrivox::net_test::NetWindows;
using Clock = std::chrono::steady_clock;
using terrivox::bench::Grab;
using terrivox::bench::Percentile;
using terrivox::bench::Rect;
using terrivox::bench::SleepMs;
using terrivox::bench::WaitUntilStill;

// The rectangle of the screen that differs between two grabs, with a margin.
bool Changed(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& after, Rect* rect) {
  int left = NetWindows::kWidth, top = NetWindows::kHeight, right = -1, bottom = -1;
  for (int y = 0; y < NetWindows::kHeight; ++y) {
    for (int x = 0; x < NetWindows::kWidth; ++x) {
      const std::size_t index = static_cast<std::size_t>(y) * NetWindows::kWidth + x;
      if (before[index] == after[index]) continue;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return false;
  const int x0 = std::max(left - 4, 0), y0 = std::max(top - 4, 0);
  *rect = {x0, y0, std::min(right + 4, NetWindows::kWidth - 1) - x0 + 1,
           std::min(bottom + 4, NetWindows::kHeight - 1) - y0 + 1};
  return true;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "net_latency: %s\n", message.c_str());
  return 1;
}

void Report(const char* what, std::vector<double> latencies, int missed) {
  if (latencies.empty()) {
    std::printf("%s: no press changed the picture\n", what);
    return;
  }
  std::sort(latencies.begin(), latencies.end());
  std::printf("%-34s median %5.1f ms, p95 %5.1f ms, max %5.1f ms (%zu presses, %d missed)\n", what,
              Percentile(latencies, 0.5), Percentile(latencies, 0.95), latencies.back(), latencies.size(), missed);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string game = argc > 1 ? argv[1] : "build/terrivox";
  const int presses = argc > 2 ? std::atoi(argv[2]) : 200;
  if (presses <= 0) return Fail("the number of presses must be positive");

  NetWindows net;
  std::string problem;
  if (!net.Start(game, &problem)) return Fail(problem);
  if (!net.WaitForSamePictures(15'000)) return Fail("the title pages differ");
  net.hostServer->TapKey(XK_space);
  SleepMs(300);
  net.hostServer->TapKey(XK_n);
  std::vector<std::uint32_t> board;
  if (!net.WaitForSamePictures(20'000, &board)) return Fail("the battle boards differ");
  const int mover = NetWindows::Mover(board);
  if (mover == 0) return Fail("no side's turn on the board");
  XServer& source = mover == 1 ? *net.hostServer : *net.joinerServer;
  XServer& other = mover == 1 ? *net.joinerServer : *net.hostServer;
  const Window sourceWindow = mover == 1 ? net.hostWindow : net.joinerWindow;
  const Window otherWindow = mover == 1 ? net.joinerWindow : net.hostWindow;

  // The cursor on both screens: what one step right changes.
  source.TapKey(XK_KP_6);
  std::vector<std::uint32_t> moved;
  if (!net.WaitForSamePictures(10'000, &moved) || moved == board) return Fail("keypad 6 did not move the cursor");
  Rect cursor;
  if (!Changed(board, moved, &cursor)) return Fail("no cursor found");
  int sx = 0, sy = 0, ox = 0, oy = 0;
  source.WindowOrigin(sourceWindow, &sx, &sy);
  other.WindowOrigin(otherWindow, &ox, &oy);
  const Rect local{cursor.x + sx, cursor.y + sy, cursor.width, cursor.height};
  const Rect remote{cursor.x + ox, cursor.y + oy, cursor.width, cursor.height};

  std::mt19937 random(12345);
  std::uniform_int_distribution<int> pause(20, 60);
  std::vector<double> localLatencies, remoteLatencies;
  int localMissed = 0, remoteMissed = 0;
  for (int press = 0; press < presses; ++press) {
    const KeySym key = press % 2 == 0 ? XK_KP_4 : XK_KP_6;
    const unsigned code = XKeysymToKeycode(source.display(), key);
    if (!WaitUntilStill(source.display(), local, 40, 5'000) ||
        !WaitUntilStill(other.display(), remote, 40, 5'000)) {
      return Fail("the cursor does not settle");
    }
    SleepMs(pause(random));
    const std::vector<std::uint32_t> localBefore = Grab(source.display(), local);
    const std::vector<std::uint32_t> remoteBefore = Grab(other.display(), remote);
    const Clock::time_point pressed = Clock::now();
    XTestFakeKeyEvent(source.display(), code, True, CurrentTime);
    XFlush(source.display());
    std::optional<Clock::time_point> localSeen, remoteSeen;
    for (Clock::time_point next = pressed; Clock::now() - pressed < std::chrono::seconds(2);) {
      if (!localSeen && Grab(source.display(), local) != localBefore) localSeen = Clock::now();
      if (!remoteSeen && Grab(other.display(), remote) != remoteBefore) remoteSeen = Clock::now();
      if (localSeen && remoteSeen) break;
      next += std::chrono::milliseconds(1);
      std::this_thread::sleep_until(next);
    }
    XTestFakeKeyEvent(source.display(), code, False, CurrentTime);
    XFlush(source.display());
    const auto ms = [&](Clock::time_point seen) {
      return std::chrono::duration<double, std::milli>(seen - pressed).count();
    };
    if (localSeen) {
      localLatencies.push_back(ms(*localSeen));
    } else {
      ++localMissed;
    }
    if (remoteSeen) {
      remoteLatencies.push_back(ms(*remoteSeen));
    } else {
      ++remoteMissed;
    }
  }
  std::printf("key press to changed pixels at %dx%d, keypad 6 and 4 on the moving side's machine (pen up):\n",
              NetWindows::kWidth, NetWindows::kHeight);
  Report("in its own window (local):", localLatencies, localMissed);
  Report("in the other machine's window:", remoteLatencies, remoteMissed);
  return 0;
}
