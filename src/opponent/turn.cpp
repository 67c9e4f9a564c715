#include "opponent/turn.h"

#include <cmath>

#include "game/game_view.h"
#include "screen/screen_image.h"

namespace terrivox::opponent {

namespace {

// The colour of pixel (i, j) of a BlockBuffer of a 16-colour page: four bit
// planes per row, plane 0 first, the leftmost pixel in bit 7.
int BlockPixel(const std::uint8_t* bytes, int width, int i, int j) {
  const int planeBytes = (width + 7) / 8;
  const std::uint8_t* row = bytes + 4 + static_cast<std::ptrdiff_t>(j) * 4 * planeBytes;
  int colour = 0;
  for (int plane = 0; plane < 4; ++plane) {
    if ((row[plane * planeBytes + i / 8] >> (7 - i % 8)) & 1) colour |= 1 << plane;
  }
  return colour;
}

// Takes the side's cursor off the copy: the game draws it with the
// exclusive-or action, and so does this.
template <std::size_t Capacity>
void LiftCursor(Field& field, const game::BlockArray<Capacity>& block, int x, int y) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(block.data());
  const int width = bytes[0] | bytes[1] << 8;
  const int height = bytes[2] | bytes[3] << 8;
  if (width <= 0 || height <= 0 || 4 + 4 * ((width + 7) / 8) * height > static_cast<int>(Capacity * 4)) return;
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) {
      const int colour = BlockPixel(bytes, width, i, j);
      if (colour == 0 || !Field::OnPage(x + i, y + j)) continue;
      field.Set(x + i, y + j, static_cast<std::uint8_t>((field.At(x + i, y + j) ^ colour) & 15));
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
  turn->own = static_cast<std::uint8_t>(side == game::kGreen ? g.greenColor : g.redColor);
  turn->enemy = static_cast<std::uint8_t>(side == game::kGreen ? g.redColor : g.greenColor);
  turn->cursorX = static_cast<int>(std::lround(mover.cursorX));
  turn->cursorY = static_cast<int>(std::lround(mover.cursorY));
  turn->fuel = mover.fuel;
  turn->penDown = mover.penOn == 1;
  turn->territory = mover.territory;
  turn->enemyTerritory = g.sides[game::Opponent(side)].territory;
  turn->turnNumber = static_cast<int>(g.turnNumber);
  turn->costs = {g.blackCost, g.ownCost, g.enemyCost, g.diagonalFactor, g.walkStepLimit};
  for (int y = 0; y < kPageHeight; ++y) {
    for (int x = 0; x < kPageWidth; ++x) {
      turn->field.Set(x, y, LoadByte(page->pixels[static_cast<std::size_t>(y) * kPageWidth + x]));
    }
  }
  if (side == game::kGreen) {
    LiftCursor(turn->field, g.crossCursor, turn->cursorX, turn->cursorY);
  } else {
    LiftCursor(turn->field, g.boxCursor, turn->cursorX, turn->cursorY);
  }
  return true;
}

}  // namespace terrivox::opponent
