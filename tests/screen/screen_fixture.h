/*
 * Gives each test a fresh HeadlessMachine in mode 7 with font 8, and reads or writes the drawing
 * page through LoadByte and StoreByte. Pixel, Poke, Snapshot and CountColour index the page row by
 * row, as y * width + x. Cell turns one 8 x 8 text cell into ink and paper strings, and CellBlank
 * builds on Cell.
 */
#pragma once
// A headless machine in the game's screen: mode 7 with font 8, and helpers
// to look at the drawing page.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frame/runtime_errors.h"
#include "headless/headless_machine.h"
#include "screen/screen_image.h"
#include "screen/screen_mode.h"
#include "screen/text_output.h"

namespace terrivox::testing {

class GameScreen : public ::testing::Test {
 protected:
  // machine_ is constructed before this body runs, so the mode and font calls already find a live
  // machine.
  GameScreen() {
    SetScreenMode(7, 0, 0, kModeGiven);
    SetFont(8, 0, kFontGiven);
  }

  static ScreenImage& Page() { return DrawingPage(); }

  static std::uint8_t Pixel(int x, int y) {
    // y is widened to size_t before the multiply, so the offset is computed in size_t rather than
    // int.
    return LoadByte(Page().pixels[static_cast<std::size_t>(y) * Page().width + x]);
  }
  static void Poke(int x, int y, std::uint8_t colour) {
    StoreByte(Page().pixels[static_cast<std::size_t>(y) * Page().width + x], colour);
  }
  static std::vector<std::uint8_t> Snapshot() {
    const ScreenImage& page = Page();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(page.width) * page.height);
    for (std::size_t index = 0; index < bytes.size(); ++index) bytes[index] = LoadByte(page.pixels[index]);
    return bytes;
  }
  static int CountColour(std::uint8_t colour) {
    const ScreenImage& page = Page();
    const std::size_t size = static_cast<std::size_t>(page.width) * page.height;
    int count = 0;
    for (std::size_t index = 0; index < size; ++index) count += LoadByte(page.pixels[index]) == colour;
    return count;
  }
  // The cell of a text row and column as 8 strings of '#' (ink, colour
  // 15) and '.' (anything else).
  static std::vector<std::string> Cell(int row, int column) {
    std::vector<std::string> lines;
    for (int j = 0; j < 8; ++j) {
      std::string line;
      // Rows and columns count from 1, so row 3, column 7 starts at pixel (48, 16).
      for (int i = 0; i < 8; ++i) line += Pixel((column - 1) * 8 + i, (row - 1) * 8 + j) == 15 ? '#' : '.';
      lines.push_back(line);
    }
    return lines;
  }
  // Blank means no pixel of the cell is colour 15; other colours still count as blank.
  static bool CellBlank(int row, int column) {
    for (const std::string& line : Cell(row, column)) {
      if (line != "........") return false;
    }
    return true;
  }

  HeadlessMachine machine_;
};

}  // namespace terrivox::testing
