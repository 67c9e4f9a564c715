#include "game/game_driver.h"

#include <cstring>

#include "display/key_down_up.h"
#include "game/start_game.h"
#include "screen/glyph_sets.h"
#include "screen/screen_image.h"

namespace terrivox::game_test {

GameDriver::GameDriver() = default;

Halt GameDriver::Start() { return StartRoutine([] { StartGame(); }); }

Halt GameDriver::StartRoutine(std::function<void()> routine) {
  machine_.Start(std::move(routine));
  return machine_.RunUntilHalt();
}

Halt GameDriver::Press(std::uint32_t code) {
  KeyDown(code);
  KeyUp(code);
  return machine_.ResumeUntilHalt();
}

Halt GameDriver::Type(std::string_view keys) {
  Halt halt = machine_.platform().CurrentHalt();
  for (char key : keys) {
    halt = Press(static_cast<unsigned char>(key));
    if (halt != Halt::AwaitingKey) break;
  }
  return halt;
}

Halt GameDriver::StartBattle() {
  const Halt title = Start();
  if (title != Halt::AwaitingKey) return title;
  return Type(" n");
}

int Pixel(int x, int y) {
  const ScreenImage& page = DrawingPage();
  if (x < 0 || y < 0 || x >= page.width || y >= page.height) return -1;
  return LoadByte(page.pixels[static_cast<std::size_t>(y) * page.width + x]);
}

int CountColour(int x1, int y1, int x2, int y2, int colour) {
  int count = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) count += Pixel(x, y) == colour ? 1 : 0;
  }
  return count;
}

namespace {

// The character whose glyph has ink exactly where the cell differs from its
// background (the colour of the cell's top-left... of most pixels).
char ReadCell(int row, int column) {
  const int left = (column - 1) * 8;
  const int top = (row - 1) * 8;
  const int background = 0;
  std::uint8_t ink[64];
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) ink[y * 8 + x] = Pixel(left + x, top + y) != background ? kGlyphInk : kGlyphPaper;
  }
  for (int code = 32; code < 127; ++code) {
    if (std::memcmp(ink, &Glyphs8x8[code * 64], 64) == 0) return static_cast<char>(code);
  }
  return '?';
}

}  // namespace

std::string TextAt(int row, int column, int count) {
  std::string text;
  for (int c = column; c < column + count; ++c) text.push_back(ReadCell(row, c));
  return text;
}

std::string TextRow(int row) {
  std::string text = TextAt(row, 1, 40);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace terrivox::game_test
