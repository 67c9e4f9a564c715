// DrawStep: one pen-down step. It draws the destination pixel in the side's
// colour, moves the cursor there, decides whether the step joins the side's
// colour in a straight line, and charges the fuel.

#include "game/cursor_moves.h"
#include "game/field_rules.h"
#include "game/game_drawing.h"
#include "game/game_flow.h"
#include "game/game_state.h"
#include "game/pen_costs.h"
#include "game/statements.h"

namespace terrivox::game {

void ChargeFuel(int side) {
  GameState& g = Game();
  SideState& mover = g.sides[side];
  float factor;
  if (!StepCostFactor(g.colorUnderMove, OwnColor(side), OpponentColor(side), g, &factor)) return;
  mover.fuel = FuelAfterStep(mover.fuel, factor, g.chargeDiagonal == 1, g.diagonalFactor);
  Done(kChargeFuelStatements + 1);
}

Jump DrawStep(int side) {
  constexpr std::uint32_t s = kDrawStepStatements;
  GameState& g = Game();
  SideState& mover = g.sides[side];
  const char key = KeyCharacter(mover.lastKey);
  CursorMove step;
  if (!IsStepDigit(key) || !MoveOfKey(key, &step)) return {Stage::KeyLoop, side};
  const float own = OwnColor(side);
  const float destinationX = mover.cursorX + 3 + step.dx;
  const float destinationY = mover.cursorY + 3 + step.dy;
  // The straight neighbours of the centre are clear in both cursor shapes,
  // the diagonal ones are not: a diagonal step lifts the cursor first.
  if (step.diagonal()) {
    ToggleCursor(side);
    Done(s + 1);
  }
  g.colorUnderMove = PixelAt(destinationX, destinationY);
  Done(s + 2);
  PlotPixel(destinationX, destinationY, own);
  Done(s + 3);
  if (!step.diagonal()) {
    ToggleCursor(side);
    Done(s + 4);
  }
  mover.cursorX += step.dx;
  mover.cursorY += step.dy;
  const float x = mover.cursorX;
  const float y = mover.cursorY;
  g.chargeDiagonal = JoinsStraight(PixelAt, x, y, own) ? 0 : 1;
  Done(s + 5);
  ToggleCursor(side);
  Done(s + 6);
  ChargeFuel(side);
  Done(s + 7);
  return {Stage::ShowFuel, side};
}

}  // namespace terrivox::game
