// A test tool: waits for a mapped window with the title and sends it the
// close request a window manager's close button sends (WM_PROTOCOLS /
// WM_DELETE_WINDOW). For scripts that run a program on a display.
//
// Usage: terrivox-send-close TITLE [TIMEOUT_MS, default 10000]
// Status 0 once the request is sent; 1 when no such window appeared in time.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "../x_session.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: terrivox-send-close TITLE [TIMEOUT_MS]\n");
    return 2;
  }
  const int timeoutMs = argc == 3 ? std::atoi(argv[2]) : 10'000;
  terrivox::e2e::XServer display{terrivox::e2e::CurrentDisplay{}};
  if (!display.ok()) {
    std::fprintf(stderr, "terrivox-send-close: cannot open the display\n");
    return 1;
  }
  const Window window = display.WaitForWindow(argv[1], timeoutMs);
  if (window == 0) {
    std::fprintf(stderr, "terrivox-send-close: no window \"%s\" within %d ms\n", argv[1], timeoutMs);
    return 1;
  }
  display.SendCloseRequest(window);
  return 0;
}
