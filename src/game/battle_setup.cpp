// SetUpBattle: the constants and start values of a battle, its pixel
// blocks, the board, the first mover, and the first turn.

#include "game/battle_setup.h"

#include "game/game_drawing.h"
#include "game/game_flow.h"
#include "game/colors.h"
#include "game/game_state.h"
#include "game/statements.h"
#include "numbers/numeric_conversion.h"
#include "numbers/random_numbers.h"
#include "numbers/timer_seconds.h"

namespace terrivox::game {

namespace {

// Each field is the statement number of one Done call in SetUpBattle, handed out by n.Next() in
// field order, so reordering fields changes the numbers reported.
struct SetUpStatements {
  Statement startValues, blocks, seed, clear, panelBlocks, viewer, firstMover, board;
};
constexpr auto kSetUp = NumberStatements(kSetUpBattleStatements, [](StatementNumbers& n) {
  return SetUpStatements{.startValues = n.Next(),
                         .blocks = n.Next(),
                         .seed = n.Next(),
                         .clear = n.Next(),
                         .panelBlocks = n.Next(),
                         .viewer = n.Next(),
                         .firstMover = n.Next(),
                         .board = n.Next()};
});

// 804 to 809 are left unused: the viewer's blocks have always been 810 and
// 811.
struct BlockStatements {
  Statement blackCell, redCell, greenCell, viewerFrame, viewerBlank;
};
// SkipTo(10) moves the counter forward before viewerFrame; the three cells before it still take
// consecutive numbers.
constexpr auto kBlocks = NumberStatements(kBuildBlocksStatements, [](StatementNumbers& n) {
  return BlockStatements{.blackCell = n.Next(),
                         .redCell = n.Next(),
                         .greenCell = n.Next(),
                         .viewerFrame = n.SkipTo(10).Next(),
                         .viewerBlank = n.Next()};
});

struct PanelBlockStatements {
  Statement frameCross, frameBox, cursors, greenCross, redBox, icons, penBars, turnBoxes;
};
constexpr auto kPanelBlocks = NumberStatements(kBuildPanelBlocksStatements, [](StatementNumbers& n) {
  return PanelBlockStatements{.frameCross = n.Next(),
                              .frameBox = n.Next(),
                              .cursors = n.Next(),
                              .greenCross = n.Next(),
                              .redBox = n.Next(),
                              .icons = n.Next(),
                              .penBars = n.Next(),
                              .turnBoxes = n.Next()};
});

struct BoardStatements {
  Statement frame, divider, greenFuel, redFuel, greenTerritory, redTerritory;
};
constexpr auto kBoard = NumberStatements(kDrawBoardStatements, [](StatementNumbers& n) {
  return BoardStatements{.frame = n.Next(),
                         .divider = n.Next(),
                         .greenFuel = n.Next(),
                         .redFuel = n.Next(),
                         .greenTerritory = n.Next(),
                         .redTerritory = n.Next()};
});

// The cross shape in a colour: eight short lines around a clear centre.
void DrawCrossShape(float colour, Statement statement) {
  // The segments outline a plus with open arm ends, leaving the centre (12,12) clear; the copy of
  // 9..15 puts that centre at offset (3,3) of the block, where DrawStep plots.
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
void DrawBoxShape(float colour, Statement statement) {
  DrawBox(20, 20, 26, 26, colour);
  // The fill starts inside the outline and spreads up to the outline of the same colour, before
  // any black line is drawn.
  FillFrom(23, 23, colour);
  // The black lines cross at the centre (23,23), so the centre and its four straight neighbours
  // hold colour 0 and an exclusive-or put leaves them unchanged, while the diagonal neighbours
  // stay coloured.
  DrawSegment(23, 19, 23, 27, 0);
  DrawSegment(20, 23, 27, 23, 0);
  DrawSegment(20, 22, 20, 24, 0);
  DrawSegment(26, 22, 26, 24, 0);
  DrawSegment(22, 26, 24, 26, 0);
  DrawSegment(22, 20, 24, 20, 0);
  Done(statement);
}

// The viewer cells, the viewer frame and the blank viewer, drawn on the
// cleared page and copied into their arrays.
void BuildBlocks() {
  GameState& g = Game();
  ClearPage();
  // Copied straight after ClearPage, blackCell is a 3x3 block of colour 0.
  CopyBlock(0, 0, 2, 2, Slice(g.blackCell));
  Done(kBlocks.blackCell);
  struct ColouredCell {
    float colour;
    ArraySlice block;
    Statement statement;
  };
  // Each cell is drawn over the previous one in the same 0..2 square; the outline covers eight
  // pixels and the fill from (1,1) the ninth, so no clear is needed between them.
  const ColouredCell cells[] = {{kRedColor, Slice(g.redCell), kBlocks.redCell},
                                {kGreenColor, Slice(g.greenCell), kBlocks.greenCell}};
  for (const ColouredCell& cell : cells) {
    DrawBox(0, 0, 2, 2, cell.colour);
    FillFrom(1, 1, cell.colour);
    CopyBlock(0, 0, 2, 2, cell.block);
    Done(cell.statement);
  }
  ClearPage();
  // The inner box 12..16 marks the viewer's middle inside the 0..28 border; SetUpBattle puts this
  // 29x29 copy at (32,1).
  DrawBox(12, 12, 16, 16, g.frameColor);
  DrawBox(0, 0, 28, 28, g.frameColor);
  CopyBlock(0, 0, 28, 28, Slice(g.viewerFrame));
  Done(kBlocks.viewerFrame);
  ClearPage();
  CopyBlock(0, 0, 28, 28, Slice(g.viewerBlank));
  Done(kBlocks.viewerBlank);
}

// The board frame, the divider and the panel labels.
void DrawBoard() {
  const GameState& g = Game();
  DrawBox(0, 0, 319, 199, g.frameColor);
  Done(kBoard.frame);
  // The divider at y=30 splits the panel strip from the field, whose cursor top edge is 31.
  DrawSegment(0, 30, 319, 30, g.frameColor);
  Done(kBoard.divider);
  // Rows 2 and 3 hold Green's and Red's labels at the same columns.
  PrintAt(2, 12, "FUEL");
  Done(kBoard.greenFuel);
  PrintAt(3, 12, "FUEL");
  Done(kBoard.redFuel);
  PrintAt(2, 25, "TERRITORY");
  Done(kBoard.greenTerritory);
  PrintAt(3, 25, "TERRITORY");
  Done(kBoard.redTerritory);
}

}  // namespace

// The page is not cleared on entry; SetUpBattle clears it before calling. The cursor shapes are
// drawn in frameColor and the icons in side colours at the same positions, hence the clears
// between groups.
void BuildPanelBlocks() {
  GameState& g = Game();
  DrawCrossShape(g.frameColor, kPanelBlocks.frameCross);
  DrawBoxShape(g.frameColor, kPanelBlocks.frameBox);
  CopyBlock(9, 9, 15, 15, Slice(g.crossCursor));
  // The box cursor copies 20..27, one column wider than the red icon's 20..26.
  CopyBlock(20, 20, 27, 27, Slice(g.boxCursor));
  Done(kPanelBlocks.cursors);
  ClearPage();
  DrawCrossShape(g.greenColor, kPanelBlocks.greenCross);
  DrawBoxShape(g.redColor, kPanelBlocks.redBox);
  CopyBlock(9, 9, 15, 15, Slice(g.greenIcon));
  CopyBlock(20, 20, 26, 26, Slice(g.redIcon));
  Done(kPanelBlocks.icons);
  ClearPage();
  // A box only two rows high has no interior, so the red outline covers every pixel of the green
  // bar and no clear is needed; the turn boxes below keep a clear interior.
  DrawBox(80, 80, 90, 81, g.greenColor);
  CopyBlock(80, 80, 90, 81, Slice(g.greenPenBar));
  DrawBox(80, 80, 90, 81, g.redColor);
  CopyBlock(80, 80, 90, 81, Slice(g.redPenBar));
  Done(kPanelBlocks.penBars);
  ClearPage();
  DrawBox(78, 78, 92, 83, g.greenColor);
  CopyBlock(78, 78, 92, 83, Slice(g.greenTurnBox));
  DrawBox(78, 78, 92, 83, g.redColor);
  CopyBlock(78, 78, 92, 83, Slice(g.redTurnBox));
  Done(kPanelBlocks.turnBoxes);
}

Jump SetUpBattle() {
  GameState& g = Game();
  // This equals the count CountSamplingPoints makes with offsets 0: x 10..310 step 4 gives 76
  // columns, y 40..190 step 3 gives 51 rows, and 76 x 51 = 3876.
  g.sampleTotal = 3876;
  // With these rates a side holding 20% earns floor(20 x 2.5) + 40 = 90 fuel a turn.
  g.fuelPerPercent = 2.5f;
  g.helpViewerOn = 1;
  g.baseFuel = 40;
  g.turnNumber = 1;
  g.walkStepLimit = 16000;
  // The square root of 2, about 1.414, stored in single: a diagonal step onto black costs about
  // 1.414 instead of 1.
  g.diagonalFactor = static_cast<float>(PowerOf(2, 0.5));
  // Cursor positions are block corners; the centres sit 3 pixels further, at (42,115) for Green
  // and (277,115) for Red.
  g.sides[kGreen].cursorX = 39;
  g.sides[kGreen].cursorY = 112;
  g.sides[kRed].cursorX = 274;
  g.sides[kRed].cursorY = 112;
  // blackCost, ownCost and enemyCost are the factors StepCostFactor picks by the colour under a
  // step.
  g.blackCost = 1;
  g.ownCost = 0;
  Done(kSetUp.startValues);
  BuildBlocks();
  Done(kSetUp.blocks);
  // Seeding from the timer lets the first mover differ between runs.
  SeedRandom(TimerSeconds(0, 0), kSeedValueGiven);
  Done(kSetUp.seed);
  g.enemyCost = 1.5f;
  ClearPage();
  Done(kSetUp.clear);
  BuildPanelBlocks();
  ClearPage();
  Done(kSetUp.panelBlocks);
  g.helpViewerOn = 1;
  PutCopy(32, 1, Slice(g.viewerFrame));
  Done(kSetUp.viewer);
  const float r = NextRandom(0, 0);
  // A draw below 0.5 makes Green the first mover, otherwise Red.
  g.firstMover = StoredSide(r < 0.5f ? kGreen : kRed);
  Done(kSetUp.firstMover);
  DrawBoard();
  Done(kSetUp.board);
  // FirstMover() is dereferenced without a check; firstMover was stored just above.
  return {Stage::StartTurn, *g.FirstMover()};
}

}  // namespace terrivox::game
