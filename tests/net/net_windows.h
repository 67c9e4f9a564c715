#pragma once
// Two real programs in a network game, each in its own window on its own
// private X server (so that each has a keyboard of its own): the host on
// the first, the joining program on the second. For the end-to-end tests
// and the latency benchmark.

#include <X11/X.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "x_session.h"

namespace terrivox::net_test {

struct NetWindows {
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 1024;

  std::unique_ptr<e2e::XServer> hostServer, joinerServer;
  std::unique_ptr<e2e::GameProcess> host, joiner;
  Window hostWindow = 0, joinerWindow = 0;
  std::string code;
  std::string port;
  std::vector<std::string> hostSaid;    // the host's lines up to the join
  std::vector<std::string> joinerSaid;  // the joining program's first two lines

  // Starts both servers and programs and waits for both windows, full
  // screen; false, with the reason, when something does not come.
  bool Start(const std::string& program, std::string* problem);

  // A window's picture, 0xRRGGBB row-major, kWidth × kHeight.
  std::vector<std::uint32_t> Picture(e2e::XServer& server, Window window);
  std::vector<std::uint32_t> HostPicture() { return Picture(*hostServer, hostWindow); }
  std::vector<std::uint32_t> JoinerPicture() { return Picture(*joinerServer, joinerWindow); }
  // Waits until both windows show the same picture and it stands still
  // for a moment; false after the timeout.
  bool WaitForSamePictures(int timeoutMs, std::vector<std::uint32_t>* picture = nullptr);
  // Which side's icon the picture's panel shows: 1 Green, 2 Red, 0 neither.
  static int Mover(const std::vector<std::uint32_t>& picture);

  // Keys go to the window under the pointer (no window manager runs).
  static void PointInto(e2e::XServer& server, Window window);
};

}  // namespace terrivox::net_test
