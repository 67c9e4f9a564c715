#pragma once
// Drives the game on a headless machine: starts the routine on the program
// thread, types keys one at a time (each one read before the next is
// typed), and reads the page back as colours and as text.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/headless_machine.h"

namespace terrivox::game_test {

class GameDriver {
 public:
  GameDriver();

  HeadlessMachine& machine() { return machine_; }
  HeadlessPlatform& platform() { return machine_.platform(); }

  // Runs StartGame until its first key wait (the title page).
  Halt Start();
  // Runs any routine until it first waits for a key, parks or ends.
  Halt StartRoutine(std::function<void()> routine);

  // Types each character as one key press and release, letting the game read
  // it and run until its next key wait, parking or end. Answers the last halt.
  Halt Type(std::string_view keys);
  // The same for a key code of the window (an extended key is scan × 256).
  Halt Press(std::uint32_t code);

  // title → any key → "n": the battle board at the first mover's first key
  // wait.
  Halt StartBattle();

 private:
  HeadlessMachine machine_;
};

// The colour index at (x, y) of the drawing page.
int Pixel(int x, int y);
// How many pixels of the rectangle hold the colour.
int CountColour(int x1, int y1, int x2, int y2, int colour);

// The text of row `row`, columns first to first + count - 1 (1-based), read
// back from the page by matching every 8 × 8 cell against the font: ink is
// any colour but the cell's background, unknown cells read as '?'.
std::string TextAt(int row, int column, int count);
// The whole row, trailing spaces removed.
std::string TextRow(int row);

}  // namespace terrivox::game_test
