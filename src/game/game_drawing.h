#pragma once
// The game's shorthand for the screen operations it uses: prints at a text
// position, frames, boxes, lines, blocks, fills and pixels, and the sides'
// cursors. Coordinates and colours travel as the game's single-precision
// values.

#include <cstdint>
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

// Puts the side's cursor block at its position with the exclusive-or
// action: the same call draws and erases it.
void ToggleCursor(int side);

}  // namespace terrivox::game
