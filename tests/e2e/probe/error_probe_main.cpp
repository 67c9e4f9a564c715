// A test tool: the runtime and window of the game with a routine that fails.
// It opens with the game's own opening (320 × 200, full screen with square
// pixels, the 8 × 8 font), then makes one runtime operation fail with
// "Illegal function call" (a negative wait), so that the end of the statement
// brings up the error dialog "Unhandled Error #5". After Yes it reads keys
// until the program is ended; No ends it.
//
// Standard output, one line each: "failing" just before the failing
// statement, "continued" once the dialog has been answered Yes.

#include <unistd.h>

#include <string>

#include "desktop/runtime_main.h"
#include "frame/statement_check.h"
#include "game/start_game.h"
#include "numbers/wait_seconds.h"
#include "display/read_keys.h"

namespace terrivox {
namespace {

void Report(const std::string& line) {
  const std::string text = line + "\n";
  // One write per line: the line stays whole while the process ends around it.
  if (write(STDOUT_FILENO, text.data(), text.size()) < 0) return;
}

void ErrorProbe() {
  OpenGameScreen();
  Report("failing");
  WaitSeconds(-1);
  EndOfStatement(1);
  Report("continued");
  while (true) {
    ReadKeys(1, 0, 0);
    EndOfStatement(2);
  }
}

}  // namespace
}  // namespace terrivox

int main(int argc, char** argv) { return terrivox::RuntimeMain(argc, argv, terrivox::ErrorProbe); }
