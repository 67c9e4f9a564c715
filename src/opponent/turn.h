#pragma once
// What a player knows at a key wait of its turn: a copy of the visible
// page's field with its own cursor lifted off, and the moving side's state
// as the game's read-only view shows it.

#include <array>
#include <cstdint>

#include "game/colors.h"
#include "game/field_rules.h"

namespace terrivox::opponent {

constexpr int kPageWidth = 320;
constexpr int kPageHeight = 200;

// Where the centre of a cursor may stand: the edge tests keep the cursor
// block to x 1 to 312 and y 31 to 192, and its centre is 3 pixels in and
// down.
constexpr int kCentreOffset = 3;
constexpr int kCentreMinX = static_cast<int>(game::kCursorLeftEdge) + kCentreOffset;
constexpr int kCentreMaxX = static_cast<int>(game::kCursorRightEdge) + kCentreOffset;
constexpr int kCentreMinY = static_cast<int>(game::kCursorTopEdge) + kCentreOffset;
constexpr int kCentreMaxY = static_cast<int>(game::kCursorBottomEdge) + kCentreOffset;

constexpr std::uint8_t kBlack = game::kBlackColor;

// A copy of the page's pixels. As a pixel source of the game's rules it
// answers -1 off the page, as the page does.
class Field {
 public:
  std::uint8_t At(int x, int y) const { return pixels_[Index(x, y)]; }
  void Set(int x, int y, std::uint8_t colour) { pixels_[Index(x, y)] = colour; }
  static bool OnPage(int x, int y) { return x >= 0 && x < kPageWidth && y >= 0 && y < kPageHeight; }
  float operator()(float x, float y) const {
    const int xi = static_cast<int>(x);
    const int yi = static_cast<int>(y);
    if (static_cast<float>(xi) != x || static_cast<float>(yi) != y || !OnPage(xi, yi)) return -1;
    return pixels_[Index(xi, yi)];
  }
  // Every pixel set to the colour.
  void Clear(std::uint8_t colour = kBlack) { pixels_.fill(colour); }

 private:
  static std::size_t Index(int x, int y) {
    return static_cast<std::size_t>(y) * kPageWidth + static_cast<std::size_t>(x);
  }
  std::array<std::uint8_t, kPageWidth * kPageHeight> pixels_{};
};

// The game's constants its rules of a turn read: the step costs, the walk
// limit, the fuel rates and the field's offsets, as the game holds them
// (the field names are the game's, so the game's rules read them directly).
struct Costs {
  float blackCost = 1;
  float ownCost = 0;
  float enemyCost = 1.5f;
  float diagonalFactor = 1.41421354f;
  float walkStepLimit = 16000;
  float fuelPerPercent = 2.5f;
  float baseFuel = 40;
  float fieldOffsetX = 0;
  float fieldOffsetY = 0;
};

struct Turn {
  int side = 0;                          // 0 Green, 1 Red
  std::uint8_t own = game::kGreenColor;  // the side's colour
  std::uint8_t enemy = game::kRedColor;  // the opponent's colour
  int cursorX = 0;                       // the cursor block's position
  int cursorY = 0;
  float fuel = 0;
  bool penDown = false;
  float territory = 0;  // the side's territory, percent, as last counted
  float enemyTerritory = 0;
  int turnNumber = 0;  // the game's turn count (the turn in play)
  Costs costs;
  Field field;
};

// The turn of `side` as the game shows it now. Call it only while the game
// waits for a key in that side's turn (see game_view.h). False when no
// battle page is shown.
bool ReadTurn(int side, Turn* turn);

}  // namespace terrivox::opponent
