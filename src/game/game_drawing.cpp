/*
 * Wraps the screen library for the game: each wrapper supplies the flag mask and defaults its call
 * needs and rounds the game's float colours to colour numbers. Text goes through MoveTextCursor
 * and then PrintText; blocks are captured by CopyBlock and put back by PutCopy or PutExclusiveOr;
 * ToggleCursor reads the side's position from the shared game state.
 */
#include "game/game_drawing.h"

#include "game/game_state.h"
#include "numbers/numeric_conversion.h"
#include "screen/block_copy.h"
#include "screen/draw_line.h"
#include "screen/pixels.h"
#include "screen/print_using.h"
#include "screen/region_fill.h"
#include "screen/screen_mode.h"
#include "screen/text_output.h"

namespace terrivox::game {

namespace {
// DrawBox and DrawSegment both pass this mask, marking the first point and the colour as supplied.
constexpr std::uint32_t kPointsAndColour = kLineFirstPointGiven | kLineColorGiven;

// A colour travels as a game value and becomes a colour number by rounding.
std::uint32_t ColourNumber(float colour) { return static_cast<std::uint32_t>(RoundToInteger(colour)); }
}  // namespace

void MoveTextCursor(std::int32_t row, std::int32_t column) {
  LocateCursor(row, column, 0, 0, 0, kCursorRowGiven | kCursorColumnGiven);
}

void PrintLine(std::string_view text) { PrintText(text, true); }

void PrintAt(std::int32_t row, std::int32_t column, std::string_view text) {
  MoveTextCursor(row, column);
  PrintLine(text);
}

void PrintFigureAt(std::int32_t row, std::int32_t column, float value) {
  MoveTextCursor(row, column);
  PrintUsing("###.#", value);
}

void DrawPromptFrame() {
  const GameState& game = Game();
  DrawBox(0, 0, game.screenMaxX, game.screenMaxY, game.promptFrameColor);
}

void DrawBox(float x1, float y1, float x2, float y2, float colour) {
  DrawLine(x1, y1, x2, y2, ColourNumber(colour), kBoxOutlineKind, 0, kPointsAndColour);
}

void DrawSegment(float x1, float y1, float x2, float y2, float colour) {
  DrawLine(x1, y1, x2, y2, ColourNumber(colour), kLineKind, 0, kPointsAndColour);
}

void FillFrom(float x, float y, float colour) {
  const auto c = ColourNumber(colour);
  // Fill and border share one colour, so the fill spreads until it meets pixels already in that
  // colour, as with a DrawBox outline drawn just before.
  FillRegion(x, y, c, c, 0, kFillColorGiven | kBorderColorGiven);
}

void ClearPage() { ClearScreen(0, 0, 0); }

void CopyBlock(float x1, float y1, float x2, float y2, ArraySlice block) { GetBlock(x1, y1, x2, y2, block, 0, 0); }

void PutCopy(float x, float y, ArraySlice block) { PutBlock(x, y, block, kPutCopy, 0, 0); }

void PutExclusiveOr(float x, float y, ArraySlice block) { PutBlock(x, y, block, kPutExclusiveOr, 0, 0); }

float PixelAt(float x, float y) { return ReadPixel(x, y, kReadPixelColor); }

void PlotPixel(float x, float y, float colour) { SetPixel(x, y, ColourNumber(colour), kPixelColorGiven); }

// An exclusive-or put twice at one position restores the page, so callers toggle before changing
// cursorX or cursorY and again afterwards, or the old image stays drawn.
void ToggleCursor(int side) {
  const SideState& mover = Game().sides[side];
  PutExclusiveOr(mover.cursorX, mover.cursorY, CursorBlock(side));
}

}  // namespace terrivox::game
