/*
 * Builds a player's Turn from the game's read-only view and the visible page. ReadTurn refuses a
 * page that is text, lacks pixels or is not 320 by 200. It copies the mover's cursor, fuel, pen,
 * both territories, the turn count and the cost constants. It then copies every page pixel into
 * the field and lifts the mover's cursor off that copy.
 */
#include "opponent/turn.h"

#include <cmath>

#include "game/game_view.h"
#include "screen/block_copy.h"
#include "screen/screen_image.h"

namespace terrivox::opponent {

namespace {

// Takes the side's cursor off the copy: the game draws it with the
// exclusive-or action, and so does this.
template <std::size_t Capacity>
void LiftCursor(Field& field, const game::BlockArray<Capacity>& block, int x, int y) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(block.data());
  const BlockShape shape = BlockHeaderShape(bytes);
  // Gives up on an empty block, or on one whose size needs more than Capacity * 4 bytes, so the
  // pixel reads stay inside the block.
  if (shape.width == 0 || shape.height == 0 || BlockBufferBytes(shape.width, shape.height) > Capacity * 4) return;
  for (std::uint32_t j = 0; j < shape.height; ++j) {
    for (std::uint32_t i = 0; i < shape.width; ++i) {
      const int colour = BlockPixel(bytes, i, j);
      const int px = x + static_cast<int>(i);
      const int py = y + static_cast<int>(j);
      // Colour 0 would leave a pixel unchanged under exclusive-or, so it is skipped, as are pixels
      // off the page.
      if (colour == 0 || !Field::OnPage(px, py)) continue;
      // A second exclusive-or undoes the game's draw, and the mask keeps a 4-bit colour index.
      field.Set(px, py, static_cast<std::uint8_t>((field.At(px, py) ^ colour) & 15));
    }
  }
}

}  // namespace

bool ReadTurn(int side, Turn* turn) {
  const ScreenImage* page = VisiblePage();
  if (page == nullptr || page->isText || page->width != kPageWidth || page->height != kPageHeight ||
      page->pixels == nullptr) {
    return false;
  }
  const game::GameState& g = game::ViewGame();
  const game::SideState& mover = g.sides[side];
  turn->side = side;
  turn->own = static_cast<std::uint8_t>(g.ColorOf(side));
  turn->enemy = static_cast<std::uint8_t>(g.ColorOf(game::Opponent(side)));
  // Cursor positions are rounded to whole pixels.
  turn->cursorX = static_cast<int>(std::lround(mover.cursorX));
  turn->cursorY = static_cast<int>(std::lround(mover.cursorY));
  turn->fuel = mover.fuel;
  turn->penDown = mover.PenDown();
  turn->territory = mover.territory;
  turn->enemyTerritory = g.sides[game::Opponent(side)].territory;
  turn->turnNumber = static_cast<int>(g.turnNumber);
  turn->costs = {.blackCost = g.blackCost,
                 .ownCost = g.ownCost,
                 .enemyCost = g.enemyCost,
                 .diagonalFactor = g.diagonalFactor,
                 .walkStepLimit = g.walkStepLimit,
                 .fuelPerPercent = g.fuelPerPercent,
                 .baseFuel = g.baseFuel,
                 .fieldOffsetX = g.fieldOffsetX,
                 .fieldOffsetY = g.fieldOffsetY};
  for (int y = 0; y < kPageHeight; ++y) {
    for (int x = 0; x < kPageWidth; ++x) {
      turn->field.Set(x, y, LoadByte(page->pixels[static_cast<std::size_t>(y) * kPageWidth + x]));
    }
  }
  // Runs after the copy, at the rounded cursor position.
  LiftCursor(turn->field, g.CursorOf(side), turn->cursorX, turn->cursorY);
  return true;
}

}  // namespace terrivox::opponent
