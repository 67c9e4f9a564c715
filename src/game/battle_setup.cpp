// SetUpBattle: the constants and start values of a battle, its pixel
// blocks, the board, the first mover, and the first turn.

#include "game/battle_setup.h"

#include "frame/low_memory.h"
#include "game/game_drawing.h"
#include "game/game_flow.h"
#include "game/game_state.h"
#include "game/statements.h"
#include "numbers/numeric_conversion.h"
#include "numbers/random_numbers.h"
#include "numbers/timer_seconds.h"

namespace terrivox::game {

namespace {

// The cross shape in a colour: eight short lines around a clear centre.
void DrawCrossShape(float colour, std::uint32_t statement) {
  DrawSegment(9, 11, 11, 11, colour);
  DrawSegment(13, 11, 15, 11, colour);
  DrawSegment(13, 13, 15, 13, colour);
  DrawSegment(9, 13, 11, 13, colour);
  DrawSegment(11, 9, 11, 11, colour);
  DrawSegment(11, 13, 11, 15, colour);
  DrawSegment(13, 13, 13, 15, colour);
  DrawSegment(13, 9, 13, 11, colour);
  Done(statement);
}

// The box shape in a colour: a filled square cut by black lines.
void DrawBoxShape(float colour, std::uint32_t statement) {
  DrawBox(20, 20, 26, 26, colour);
  FillFrom(23, 23, colour);
  DrawSegment(23, 19, 23, 27, 0);
  DrawSegment(20, 23, 27, 23, 0);
  DrawSegment(20, 22, 20, 24, 0);
  DrawSegment(26, 22, 26, 24, 0);
  DrawSegment(22, 26, 24, 26, 0);
  DrawSegment(22, 20, 24, 20, 0);
  Done(statement);
}

}  // namespace

void BuildBlocks() {
  constexpr std::uint32_t s = kBuildBlocksStatements;
  GameState& g = Game();
  ClearPage();
  CopyBlock(0, 0, 2, 2, Slice(g.blackCell));
  Done(s + 1);
  struct ColouredCell {
    float colour;
    ArraySlice block;
  };
  const ColouredCell cells[] = {{4, Slice(g.redCell)}, {2, Slice(g.greenCell)}};
  std::uint32_t n = s + 1;
  for (const ColouredCell& cell : cells) {
    DrawBox(0, 0, 2, 2, cell.colour);
    FillFrom(1, 1, cell.colour);
    CopyBlock(0, 0, 2, 2, cell.block);
    Done(++n);
  }
  ClearPage();
  DrawBox(12, 12, 16, 16, g.frameColor);
  DrawBox(0, 0, 28, 28, g.frameColor);
  CopyBlock(0, 0, 28, 28, Slice(g.viewerFrame));
  Done(s + 10);
  ClearPage();
  CopyBlock(0, 0, 28, 28, Slice(g.viewerBlank));
  Done(s + 11);
}

void BuildPanelBlocks() {
  constexpr std::uint32_t s = kBuildPanelBlocksStatements;
  GameState& g = Game();
  DrawCrossShape(g.frameColor, s + 1);
  DrawBoxShape(g.frameColor, s + 2);
  CopyBlock(9, 9, 15, 15, Slice(g.crossCursor));
  CopyBlock(20, 20, 27, 27, Slice(g.boxCursor));
  Done(s + 3);
  ClearPage();
  DrawCrossShape(g.greenColor, s + 4);
  DrawBoxShape(g.redColor, s + 5);
  CopyBlock(9, 9, 15, 15, Slice(g.greenIcon));
  CopyBlock(20, 20, 26, 26, Slice(g.redIcon));
  Done(s + 6);
  ClearPage();
  DrawBox(80, 80, 90, 81, g.greenColor);
  CopyBlock(80, 80, 90, 81, Slice(g.greenPenBar));
  DrawBox(80, 80, 90, 81, g.redColor);
  CopyBlock(80, 80, 90, 81, Slice(g.redPenBar));
  Done(s + 7);
  ClearPage();
  DrawBox(78, 78, 92, 83, g.greenColor);
  CopyBlock(78, 78, 92, 83, Slice(g.greenTurnBox));
  DrawBox(78, 78, 92, 83, g.redColor);
  CopyBlock(78, 78, 92, 83, Slice(g.redTurnBox));
  Done(s + 8);
}

void DrawBoard() {
  constexpr std::uint32_t s = kDrawBoardStatements;
  const GameState& g = Game();
  DrawBox(0, 0, 319, 199, g.frameColor);
  Done(s + 1);
  DrawSegment(0, 30, 319, 30, g.frameColor);
  Done(s + 2);
  PrintAt(2, 12, "FUEL");
  Done(s + 3);
  PrintAt(3, 12, "FUEL");
  Done(s + 4);
  PrintAt(2, 25, "TERRITORY");
  Done(s + 5);
  PrintAt(3, 25, "TERRITORY");
  Done(s + 6);
}

void FlushTypeAhead() {
  SetSegment(0, 1);
  Done(kFlushTypeAheadStatements + 1);
  PokeByte(1050, PeekByte(1052));
  Done(kFlushTypeAheadStatements + 2);
}

Jump SetUpBattle() {
  constexpr std::uint32_t s = kSetUpBattleStatements;
  GameState& g = Game();
  g.sampleTotal = 3876;
  g.fuelPerPercent = 2.5f;
  g.helpViewerOn = 1;
  g.baseFuel = 40;
  g.turnNumber = 1;
  g.walkStepLimit = 16000;
  g.diagonalFactor = static_cast<float>(PowerOf(2, 0.5));
  g.sides[kGreen].cursorX = 39;
  g.sides[kGreen].cursorY = 112;
  g.sides[kRed].cursorX = 274;
  g.sides[kRed].cursorY = 112;
  g.blackCost = 1;
  g.ownCost = 0;
  Done(s + 1);
  BuildBlocks();
  Done(s + 2);
  SeedRandom(TimerSeconds(0, 0), kSeedValueGiven);
  Done(s + 3);
  g.enemyCost = 1.5f;
  ClearPage();
  Done(s + 4);
  BuildPanelBlocks();
  ClearPage();
  Done(s + 5);
  g.helpViewerOn = 1;
  PutCopy(32, 1, Slice(g.viewerFrame));
  Done(s + 6);
  const float r = NextRandom(0, 0);
  g.firstMover = r < 0.5f ? 1 : 2;
  Done(s + 7);
  DrawBoard();
  Done(s + 8);
  return {Stage::StartTurn, g.firstMover == 2 ? kRed : kGreen};
}

}  // namespace terrivox::game
