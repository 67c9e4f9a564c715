// The viewport's names before Xlib's macros (None and the like).
#include "display/presentation.h"
#include "display/viewport.h"
#include "net_windows.h"

#include <X11/keysym.h>

#include <chrono>
#include <thread>

namespace terrivox::net_test {

namespace {

// Each wait in this file gets this much on its own (a ReadLine, a window's appearance, a window's
// size), so a slow Start can take several times this in all.
constexpr int kTimeoutMs = 15'000;
// X key code of Num Lock in Xvfb's default keyboard map.
constexpr unsigned kNumLockKeycode = 77;

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A tap toggles the lock, so the key is tapped only when the lock is off; calling this on a server
// already locked taps nothing. The answer is read back from the server, so false means the tap did
// not take.
bool NumLockOn(e2e::XServer& server) {
  if (!server.LockOn(XK_Num_Lock)) {
    server.PressKeycode(kNumLockKeycode, true);
    server.PressKeycode(kNumLockKeycode, false);
  }
  return server.LockOn(XK_Num_Lock);
}

// The program's next line that starts so, without the start.
std::optional<std::string> LineAfter(e2e::GameProcess& game, const std::string& start,
                                     std::vector<std::string>* said) {
  // Every line read is kept in said, the skipped ones too, so hostSaid ends up holding all of the
  // host's lines up to the join, in order. When ReadLine gives nothing within kTimeoutMs, the
  // result is nullopt.
  while (std::optional<std::string> line = game.ReadLine(kTimeoutMs)) {
    if (said != nullptr) said->push_back(*line);
    if (line->starts_with(start)) return line->substr(start.size());
  }
  return std::nullopt;
}

}  // namespace

bool NetWindows::Start(const std::string& program, std::string* problem) {
  hostServer = std::make_unique<e2e::XServer>(kWidth, kHeight);
  joinerServer = std::make_unique<e2e::XServer>(kWidth, kHeight);
  if (!hostServer->ok() || !joinerServer->ok()) {
    *problem = "Xvfb could not be started";
    return false;
  }
  // Num Lock on before the programs start: the keypad digits are digits.
  if (!NumLockOn(*hostServer) || !NumLockOn(*joinerServer)) {
    *problem = "Num Lock cannot be switched on";
    return false;
  }
  host = std::make_unique<e2e::GameProcess>(program, std::vector<std::string>{"--host", "0"}, *hostServer, true);
  // The reading only goes forward, so the code must come before the port: a port line printed
  // first would be used up while looking for the code.
  const std::optional<std::string> shownCode = LineAfter(*host, "join code: ", &hostSaid);
  const std::optional<std::string> shownPort = LineAfter(*host, "port: ", &hostSaid);
  if (!shownCode || !shownPort) {
    *problem = "the host printed no join code and port";
    return false;
  }
  code = *shownCode;
  port = *shownPort;
  hostWindow = hostServer->WaitForWindow("Untitled", kTimeoutMs);
  if (hostWindow == 0) {
    *problem = "the host's window did not appear";
    return false;
  }
  joiner = std::make_unique<e2e::GameProcess>(
      program, std::vector<std::string>{"--join", "127.0.0.1:" + port, code}, *joinerServer, true);
  if (!LineAfter(*joiner, "joined the game at ", &joinerSaid)) {
    *problem = "the joining program did not join";
    return false;
  }
  // The line after the join line is kept, whatever it says; the test expects it to name the
  // colour.
  if (const std::optional<std::string> line = joiner->ReadLine(kTimeoutMs)) joinerSaid.push_back(*line);
  // This is read only after the joiner has joined, so the host's lines up to the notice land in
  // hostSaid after the code and the port.
  if (!LineAfter(*host, "a player joined from ", &hostSaid)) {
    *problem = "the host did not say who joined";
    return false;
  }
  joinerWindow = joinerServer->WaitForWindow("Untitled", kTimeoutMs);
  if (joinerWindow == 0) {
    *problem = "the joining program's window did not appear";
    return false;
  }
  // Both windows must reach full size before PointInto reads their origins and before any picture
  // is taken.
  if (!hostServer->WaitForWindowSize(hostWindow, kWidth, kHeight, kTimeoutMs) ||
      !joinerServer->WaitForWindowSize(joinerWindow, kWidth, kHeight, kTimeoutMs)) {
    *problem = "a window did not go full screen";
    return false;
  }
  PointInto(*hostServer, hostWindow);
  PointInto(*joinerServer, joinerWindow);
  return true;
}

// Cuts the window's kWidth by kHeight rectangle out of a shot of the whole screen, at the window's
// origin. The screen's row stride is the shot's width, while the picture's is kWidth. Pixels that
// fall off the screen stay 0, so a window partly off screen reads black there.
std::vector<std::uint32_t> NetWindows::Picture(e2e::XServer& server, Window window) {
  int width = 0, height = 0, originX = 0, originY = 0;
  const std::vector<std::uint32_t> screen = server.Screenshot(&width, &height);
  server.WindowOrigin(window, &originX, &originY);
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(kWidth) * kHeight, 0);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int sx = originX + x, sy = originY + y;
      if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
      picture[static_cast<std::size_t>(y) * kWidth + x] = screen[static_cast<std::size_t>(sy) * width + sx];
    }
  }
  return picture;
}

// Success needs a read where host equals joiner and host also equals the previous read. The first
// pass can never pass, because last starts empty. So the earliest return comes after one 100 ms
// sleep, and a picture must hold still across two reads.
bool NetWindows::WaitForSamePictures(int timeoutMs, std::vector<std::uint32_t>* picture) {
  const std::int64_t deadline = e2e::NowMs() + timeoutMs;
  std::vector<std::uint32_t> last;
  while (e2e::NowMs() < deadline) {
    const std::vector<std::uint32_t> a = HostPicture();
    const std::vector<std::uint32_t> b = JoinerPicture();
    // The same on both, and the same as a moment ago: the pictures stand.
    if (a == b && a == last) {
      if (picture != nullptr) *picture = a;
      return true;
    }
    last = a;
    SleepMs(100);
  }
  return false;
}

int NetWindows::Mover(const std::vector<std::uint32_t>& picture) {
  // The page fills the window's width with square pixels: page pixel (x, y)
  // lies in the viewport's cell; its middle is sampled.
  const Viewport viewport = ComputeViewport(320, 200, kWidth, kHeight, kFullScreenSquarePixels, false);
  // The middle of the page pixel's cell is sampled, so the scaling's edges between cells never
  // matter.
  const auto at = [&](int pageX, int pageY) {
    const WindowRect cell = MapFrameRect(viewport, pageX, pageY, pageX, pageY);
    const int x = cell.left + cell.width / 2, y = cell.top + cell.height / 2;
    return picture[static_cast<std::size_t>(y) * kWidth + x];
  };
  constexpr std::uint32_t kGreen = 0x00AA00, kRed = 0xAA0000;
  // The colours must match exactly. Both icons lit, both dark, or any other colour gives 0, as on
  // the turn-end panel that shows no icon.
  if (at(10, 8) == kGreen && at(8, 16) == 0) return 1;
  if (at(10, 8) == 0 && at(8, 16) == kRed) return 2;
  return 0;
}

void NetWindows::PointInto(e2e::XServer& server, Window window) {
  int x = 0, y = 0;
  server.WindowOrigin(window, &x, &y);
  // A negative origin is clamped to 0 before the 20-pixel step in, so the pointer still lands on
  // the screen.
  server.MovePointer(std::max(x, 0) + 20, std::max(y, 0) + 20);
}

}  // namespace terrivox::net_test
