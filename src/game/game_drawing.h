#pragma once
// The game's shorthand for the machine operations it uses: prints at a text
// position, frames, boxes, lines, blocks, fills, pixels, keys and tones.
// Coordinates and colours travel as the game's single-precision values.

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/array_slice.h"

namespace terrivox::game {

// LocateCursor(row, column), then the text with a line break.
void PrintAt(std::int32_t row, std::int32_t column, std::string_view text);
// The text at the cursor, with a line break.
void PrintLine(std::string_view text);
// LocateCursor(row, column), then FormatUsing("###.#", value) with a line break.
void PrintFigureAt(std::int32_t row, std::int32_t column, float value);

void MoveTextCursor(std::int32_t row, std::int32_t column);

// The box (0, 0) to (screenMaxX, screenMaxY) in promptFrameColor.
void DrawPromptFrame();
void DrawBox(float x1, float y1, float x2, float y2, float colour);
void DrawSegment(float x1, float y1, float x2, float y2, float colour);
void FillFrom(float x, float y, float colour);  // bounded by the same colour
void ClearPage();

// GetBlock of the rectangle into the block's array.
void CopyBlock(float x1, float y1, float x2, float y2, ArraySlice block);
void PutCopy(float x, float y, ArraySlice block);
void PutExclusiveOr(float x, float y, ArraySlice block);

float PixelAt(float x, float y);
void PlotPixel(float x, float y, float colour);

// ReadKeys(1): waits for one keystroke.
std::string ReadOneKey();
// The first character of a key, 0 for none.
inline char KeyCharacter(const std::string& key) { return key.empty() ? '\0' : key[0]; }
// The key is the letter in either case.
inline bool IsLetterKey(const std::string& key, char upper) {
  const char k = KeyCharacter(key);
  return k == upper || k == static_cast<char>(upper - 'A' + 'a');
}

void Tone(double frequency, double ticks);

}  // namespace terrivox::game
