// DrawStep: one pen-down step. It draws the destination pixel in the side's
// colour, moves the cursor there, decides whether the step joins the side's
// colour in a straight line, and charges the fuel.

#include "game/cursor_moves.h"
#include "game/field_rules.h"
#include "game/game_drawing.h"
#include "game/game_flow.h"
#include "game/game_keys.h"
#include "game/game_state.h"
#include "game/statements.h"
#include "numbers/numeric_conversion.h"

namespace terrivox::game {

namespace {

struct DrawStepStatements {
  Statement liftForDiagonal, readUnder, plot, liftForStraight, connection, cursor, charge;
};
constexpr auto kDrawStep = NumberStatements(kDrawStepStatements, [](StatementNumbers& n) {
  return DrawStepStatements{.liftForDiagonal = n.Next(),
                            .readUnder = n.Next(),
                            .plot = n.Next(),
                            .liftForStraight = n.Next(),
                            .connection = n.Next(),
                            .cursor = n.Next(),
                            .charge = n.Next()};
});

constexpr Statement kChargeFuel = StatementNumbers(kChargeFuelStatements).Next();

// Subtracts the step's cost from the side's fuel: 1 on black, 0 on the
// side's own colour, 1.5 on the opponent's, times the diagonal factor when
// `chargeDiagonal` is 1; nothing for any other colour under the step.
void ChargeFuel(int side) {
  GameState& g = Game();
  SideState& mover = g.sides[side];
  float factor;
  if (!StepCostFactor(g.colorUnderMove, OwnColor(side), OpponentColor(side), g, &factor)) return;
  mover.fuel = FuelAfterStep(mover.fuel, factor, g.chargeDiagonal == 1, g.diagonalFactor);
  Done(kChargeFuel);
}

}  // namespace

Jump DrawStep(int side) {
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
    Done(kDrawStep.liftForDiagonal);
  }
  g.colorUnderMove = PixelAt(destinationX, destinationY);
  Done(kDrawStep.readUnder);
  PlotPixel(destinationX, destinationY, own);
  Done(kDrawStep.plot);
  if (!step.diagonal()) {
    ToggleCursor(side);
    Done(kDrawStep.liftForStraight);
  }
  mover.cursorX += step.dx;
  mover.cursorY += step.dy;
  const float x = mover.cursorX;
  const float y = mover.cursorY;
  g.chargeDiagonal = JoinsStraight(PixelAt, x, y, own) ? 0 : 1;
  Done(kDrawStep.connection);
  ToggleCursor(side);
  Done(kDrawStep.cursor);
  ChargeFuel(side);
  Done(kDrawStep.charge);
  return {Stage::ShowFuel, side};
}

}  // namespace terrivox::game
