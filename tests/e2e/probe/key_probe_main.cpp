// A test tool: the runtime, window and keyboard of the game with a routine
// that only reads keys. It opens with the game's own opening (320 × 200,
// full screen with square pixels, the 8 × 8 font), draws a filled box of its
// own colour into each corner of the page so that screenshots can find the
// frame, and then reads one keystroke after another with ReadKeys(1, 0, 0).
//
// What it sees goes to standard output, one line each, as soon as it happens:
//   ready            the opening is done and the key loop begins
//   read HH          ReadKeys returned the character HH (hex)
//   queued HH SS     a keystroke (character, scan code) was stored in the queue
//   flags HH         the keyboard flag byte at 1047 changed
//   held C C ...     HeldKeys changed: its key codes in decimal, ascending
//   paused, resumed  the pause began or ended
//   ending           a key asked the program to end
// The read lines come from the program thread, the others from a watching
// thread that polls the key queue's tail, the flag byte and the pause bit.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "display/held_keys.h"
#include "display/key_queue.h"
#include "display/keyboard_flags.h"
#include "display/read_keys.h"
#include "frame/low_memory.h"
#include "frame/run_state.h"
#include "frame/statement_check.h"
#include "game/start_game.h"
#include "platform/platform.h"
#include "desktop/runtime_main.h"
#include "screen/draw_line.h"
#include "screen/text_output.h"

namespace terrivox {
namespace {

// One write per line, so that the two reporting threads never interleave
// within a line; raw writes stay safe while the process ends around them.
void Report(const std::string& line) {
  const std::string text = line + "\n";
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = write(STDOUT_FILENO, text.data() + written, text.size() - written);
    if (n <= 0) return;
    written += static_cast<std::size_t>(n);
  }
}

std::string Hex(std::uint8_t value) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

// The corner boxes: 16 × 16 page pixels touching the page's edges.
struct CornerBox {
  float x1, y1, x2, y2;
  std::uint32_t colour;
};
constexpr CornerBox kCornerBoxes[] = {
    {0, 0, 15, 15, 12},        // top left, light red
    {304, 0, 319, 15, 10},     // top right, light green
    {0, 184, 15, 199, 9},      // bottom left, light blue
    {304, 184, 319, 199, 14},  // bottom right, yellow
};

// HeldKeys as the watcher last copied it (watcher thread only).
std::vector<KeyCode> heldCopy;

std::string HeldKeysLine() {
  InspectHeldKeys([](std::span<const KeyCode> keys) { heldCopy.assign(keys.begin(), keys.end()); });
  std::sort(heldCopy.begin(), heldCopy.end());
  std::string line = "held";
  // Appended in two steps: GCC 12 at -O3 reports a false overlap (-Wrestrict)
  // inside std::string for line += " " + ...
  for (const KeyCode code : heldCopy) {
    line += ' ';
    line += std::to_string(code);
  }
  return line;
}

void WatchKeyboard() {
  std::uint8_t seenTail = LowMemory[kKeyQueueTail].load(std::memory_order_acquire);
  int seenFlags = -1;
  bool seenPaused = false;
  bool seenEnding = false;
  std::string seenHeld;
  while (true) {
    const std::uint8_t tail = LowMemory[kKeyQueueTail].load(std::memory_order_acquire);
    while (seenTail != tail) {
      Report("queued " + Hex(LowMemoryByte(kKeyQueueBase + seenTail)) + " " +
             Hex(LowMemoryByte(kKeyQueueBase + seenTail + 1)));
      seenTail = seenTail == kKeyQueueEnd ? kKeyQueueStart : static_cast<std::uint8_t>(seenTail + 2);
    }
    const std::uint8_t flags = LowMemoryByte(kKeyboardFlags1);
    if (flags != seenFlags) {
      seenFlags = flags;
      Report("flags " + Hex(flags));
    }
    const std::string held = HeldKeysLine();
    if (held != seenHeld) {
      seenHeld = held;
      Report(held);
    }
    const bool paused = (Suspended.load(std::memory_order_relaxed) & 1) != 0;
    if (paused != seenPaused) {
      seenPaused = paused;
      Report(paused ? "paused" : "resumed");
    }
    if (!seenEnding && EndRequested.load(std::memory_order_relaxed) != 0) {
      seenEnding = true;
      Report("ending");
    }
    SleepMilliseconds(1);
  }
}

void KeyProbe() {
  OpenGameScreen();
  for (const CornerBox& box : kCornerBoxes) {
    DrawLine(box.x1, box.y1, box.x2, box.y2, box.colour, kFilledBoxKind, 0,
             kLineFirstPointGiven | kLineColorGiven);
    EndOfStatement(6);
  }
  LocateCursor(12, 5, 0, 0, 0, kCursorRowGiven | kCursorColumnGiven);
  EndOfStatement(7);
  // The watcher lives until the process ends around it.
  std::thread(WatchKeyboard).detach();
  Report("ready");
  while (true) {
    const std::string keys = ReadKeys(1, 0, 0);
    EndOfStatement(8);
    std::string line = "read";
    std::string shown;
    for (const char key : keys) {
      line += ' ';
      line += Hex(static_cast<std::uint8_t>(key));
      shown += Hex(static_cast<std::uint8_t>(key)) + " ";
    }
    Report(line);
    PrintText(shown, false);
    EndOfStatement(9);
  }
}

}  // namespace
}  // namespace terrivox

int main(int argc, char** argv) { return terrivox::RuntimeMain(argc, argv, terrivox::KeyProbe); }
