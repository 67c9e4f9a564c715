/*
 * Wraps a headless machine in a probe platform and gives tests keystrokes and readings of the
 * page. The constructor points the probe at the machine's own platform, installs the probe, and
 * routes recorded tones to the probe's onTone. Each typed key is a key down and key up followed by
 * a resume, so the program thread has read it and halted again before the test goes on. Page
 * readers go through Pixel, which loads bytes of the drawing page. Text is read by matching 8 × 8
 * cells against Glyphs8x8. Fixtures toggle the side's cursor around their drawing.
 */
#include "game/game_driver.h"

#include <cstring>

#include "display/key_down_up.h"
#include "game/game_drawing.h"
#include "game/game_state.h"
#include "game/start_game.h"
#include "headless/machine_clock.h"
#include "screen/glyph_sets.h"
#include "screen/screen_image.h"

namespace terrivox::game_test {

// The hook runs on the program thread just before it sleeps for a key, so it sees the state
// exactly at the wait.
void ProbePlatform::SleepAwaitingKey(std::uint32_t milliseconds) {
  if (onKeyWait) onKeyWait();
  inner_->SleepAwaitingKey(milliseconds);
}

// The probe is attached before it is installed, so every forwarded call has a target. The tone
// lambda reads onTone on each tone, so a test may set or clear it later.
GameDriver::GameDriver() {
  probe_.Attach(machine_.platform());
  InstallPlatform(&probe_);
  WatchRecordedTones([this](const RecordedTone& tone) {
    if (probe_.onTone) probe_.onTone(tone);
  });
}

Halt GameDriver::Start() {
  return StartRoutine([] { StartGame(); });
}

Halt GameDriver::StartRoutine(std::function<void()> routine) {
  machine_.Start(std::move(routine));
  return machine_.RunUntilHalt();
}

Halt GameDriver::Press(std::uint32_t code) {
  KeyDown(code);
  KeyUp(code);
  return machine_.ResumeUntilHalt();
}

// Starts from the current halt, so an empty string answers that halt unchanged. It stops at the
// first halt that is not a key wait and leaves the remaining keys untyped.
Halt GameDriver::Type(std::string_view keys) {
  Halt halt = machine_.platform().CurrentHalt();
  for (char key : keys) {
    halt = Press(static_cast<unsigned char>(key));
    if (halt != Halt::AwaitingKey) break;
  }
  return halt;
}

// Every key is queued before a single resume, so the game finds them all waiting at once.
Halt GameDriver::TypeAhead(std::string_view keys) {
  for (char key : keys) {
    KeyDown(static_cast<unsigned char>(key));
    KeyUp(static_cast<unsigned char>(key));
  }
  return machine_.ResumeUntilHalt();
}

// Counts calls, not battles played. Example: the first call with kRed sets 10:00:01.000, and any
// later call with kRed sets 10:00:00.000.
Halt GameDriver::BeginBattle(int firstSide) {
  const bool again = battlesBegun_++ > 0;
  const TimeOfDay time = firstSide == game::kGreen ? (again ? kGreenMovesFirstAgain : kGreenMovesFirst)
                                                   : (again ? kRedMovesFirstAgain : kRedMovesFirst);
  SetMachineTimeOfDay(platform(), time.hours, time.minutes, time.seconds, time.milliseconds);
  return Type("n");
}

// Each stage runs only while the previous one halted at a key wait; any other halt is returned as
// it is.
Halt GameDriver::StartBattle(int firstSide) {
  Halt halt = Start();
  if (halt == Halt::AwaitingKey) halt = Type(" ");
  if (halt == Halt::AwaitingKey) halt = BeginBattle(firstSide);
  return halt;
}

int Pixel(int x, int y) {
  const ScreenImage& page = DrawingPage();
  if (x < 0 || y < 0 || x >= page.width || y >= page.height) return -1;
  return LoadByte(page.pixels[static_cast<std::size_t>(y) * page.width + x]);
}

// Both corners are inclusive. Off-page pixels read -1, so they are never counted for a real
// colour.
int CountColour(int x1, int y1, int x2, int y2, int colour) {
  int count = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) count += Pixel(x, y) == colour ? 1 : 0;
  }
  return count;
}

std::vector<int> PageSnapshot() {
  const ScreenImage& page = DrawingPage();
  std::vector<int> pixels;
  pixels.reserve(static_cast<std::size_t>(page.width) * page.height);
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) pixels.push_back(Pixel(x, y));
  }
  return pixels;
}

namespace {

// The character whose glyph has ink exactly where the cell is not black.
char ReadCell(int row, int column) {
  // Rows and columns are 1-based: row 2, column 12 starts at pixel (88, 8).
  const int left = (column - 1) * 8;
  const int top = (row - 1) * 8;
  std::uint8_t ink[64];
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) ink[y * 8 + x] = Pixel(left + x, top + y) != 0 ? kGlyphInk : kGlyphPaper;
  }
  // Tries printable codes 32 to 126, each glyph being 64 bytes of ink or paper.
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

std::string TextRow(int row) { return TextAt(row, 2, 38); }

void WithCursorLifted(int side, const std::function<void()>& draw) {
  game::ToggleCursor(side);
  draw();
  game::ToggleCursor(side);
}

void PlaceCursor(int side, float x, float y) {
  WithCursorLifted(side, [&] {
    game::Game().sides[side].cursorX = x;
    game::Game().sides[side].cursorY = y;
  });
}

std::string PatternAt(int x, int y, int width, int height, int colour) {
  std::string pattern;
  for (int row = 0; row < height; ++row) {
    if (row > 0) pattern.push_back('/');
    for (int column = 0; column < width; ++column) {
      const int c = Pixel(x + column, y + row);
      pattern.push_back(c == colour ? '#' : (c == 0 ? '.' : '?'));
    }
  }
  return pattern;
}

// Cells sit on a 4-pixel pitch from (33, 2): cell (1, 0) covers x 37 to 39 and y 2 to 4.
int ViewCell(int i, int j) {
  const int left = 33 + 4 * i;
  const int top = 2 + 4 * j;
  const int colour = Pixel(left, top);
  return CountColour(left, top, left + 2, top + 2, colour) == 9 ? colour : -1;
}

// Fifty-one points per column (y 40 to 190 step 3). Example: n = 52 gives column 1 and row 1, so
// the point (14, 43).
void PlotSamplingPoints(int first, int count, int colour) {
  constexpr int kRows = 51;
  for (int n = first; n < first + count; ++n) {
    game::PlotPixel(static_cast<float>(10 + 4 * (n / kRows)), static_cast<float>(40 + 3 * (n % kRows)),
                    static_cast<float>(colour));
  }
}

}  // namespace terrivox::game_test
