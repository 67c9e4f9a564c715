#pragma once
// The game's variables, constants and pixel blocks: one record in static
// storage, owned by the game routine on the program thread.
//
// Every numeric game variable is a single-precision value, also where it
// only ever holds whole numbers; expressions are formed in extended
// precision and rounded to single when stored. The two sides, Green and Red,
// have one copy each of every per-side value, indexed by side.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "screen/array_slice.h"

namespace terrivox::game {

constexpr int kGreen = 0;
constexpr int kRed = 1;

// The other side of a side.
constexpr int Opponent(int side) { return 1 - side; }

// A side as the variables `firstMover` and `winner` store it: 1 Green,
// 2 Red (0 none).
constexpr float StoredSide(int side) { return static_cast<float>(side + 1); }
// The side a stored value names, if any.
constexpr std::optional<int> SideOfStored(float stored) {
  if (stored == StoredSide(kGreen)) return kGreen;
  if (stored == StoredSide(kRed)) return kRed;
  return std::nullopt;
}

// The per-side variables.
struct SideState {
  float cursorX = 0;  // cursor block position; the pen draws at (cursorX + 3, cursorY + 3)
  float cursorY = 0;
  float fuel = 0;       // fuel left in the current turn
  float penOn = 0;      // 1 while the pen is down
  float territory = 0;  // percentage of the sampling points in the side's colour
  std::string lastKey;  // the last key read in the side's turn

  bool PenDown() const { return penOn == 1; }

  bool operator==(const SideState&) const = default;
};

// A pixel block held in a numeric array of fixed capacity (4-byte elements).
template <std::size_t Capacity>
using BlockArray = std::array<float, Capacity>;

template <std::size_t Capacity>
ArraySlice Slice(BlockArray<Capacity>& block) {
  return SliceOfArray(block.data(), static_cast<std::int64_t>(Capacity));
}

struct GameState {
  // --- Constants, set by the opening steps and by SetUpBattle ---
  float screenMaxX = 0, screenMaxY = 0;
  float frameColor = 0;        // 22: board frame, divider, cursors, viewer frame
  float promptFrameColor = 0;  // 12: frame of the text screens
  float greenColor = 0, redColor = 0;
  float fieldOffsetX = 0, fieldOffsetY = 0;
  float sampleTotal = 0;
  float fuelPerPercent = 0;
  float baseFuel = 0;
  float walkStepLimit = 0;
  float diagonalFactor = 0;
  float blackCost = 0, ownCost = 0, enemyCost = 0;

  // --- Per-side variables ---
  std::array<SideState, 2> sides;

  // --- Shared variables ---
  float turnNumber = 0;
  float helpViewerOn = 0;
  float firstMover = 0;  // 1 Green, 2 Red
  float winner = 0;      // 1 Green, 2 Red
  float greenSamples = 0, redSamples = 0;

  // --- Scratch of a pen-down step ---
  float colorUnderMove = 0;
  float chargeDiagonal = 0;

  // --- Scratch of a paint request ---
  float searchX = 0, searchY = 0;
  float startX = 0, startY = 0;
  float walkerX = 0, walkerY = 0;
  std::string walkDirection;  // "L", "U", "R" or "D"
  float turnCount = 0;
  float walkSteps = 0;

  // --- Scratch of the close-up viewer: indexes 1 to 49 hold the samples ---
  std::array<float, 91> viewerSamples{};

  // --- Pixel blocks, rebuilt by every SetUpBattle ---
  BlockArray<13> blackCell{}, redCell{}, greenCell{};
  BlockArray<901> viewerFrame{}, viewerBlank{};
  BlockArray<81> crossCursor{}, boxCursor{};
  BlockArray<41> greenIcon{}, redIcon{};
  BlockArray<51> greenPenBar{}, redPenBar{};
  BlockArray<21> greenTurnBox{}, redTurnBox{};

  // --- Typed readings of the stored values ---
  float ColorOf(int side) const { return side == kGreen ? greenColor : redColor; }
  // The side's cursor block: CrossCursor for Green, BoxCursor for Red.
  const BlockArray<81>& CursorOf(int side) const { return side == kGreen ? crossCursor : boxCursor; }
  // The battle's first mover once drawn, its winner once won.
  std::optional<int> FirstMover() const { return SideOfStored(firstMover); }
  std::optional<int> Winner() const { return SideOfStored(winner); }

  bool operator==(const GameState&) const = default;
};

GameState& Game();

// Sets every numeric variable to 0, every text to empty and every array
// element to 0; the arrays keep their sizes. (The program opens no files,
// makes no images besides its screen page and sets no error handler, so
// there is nothing else to let go.)
void ClearVariables();

// --- What each side uses, by side ---
float OwnColor(int side);
float OpponentColor(int side);
ArraySlice CursorBlock(int side);   // CrossCursor for Green, BoxCursor for Red
ArraySlice IconBlock(int side);     // GreenIcon at (8, 8), RedIcon at (8, 16)
ArraySlice TurnBoxBlock(int side);  // GreenTurnBox at (65, 9), RedTurnBox at (65, 17)
ArraySlice PenBarBlock(int side);   // GreenPenBar at (67, 11), RedPenBar at (67, 19)
float IconY(int side);
float TurnBoxY(int side);
float PenBarY(int side);
std::int32_t PanelRow(int side);  // text row of the side's figures: 2 Green, 3 Red

}  // namespace terrivox::game
