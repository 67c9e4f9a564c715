#include "game/paint_request.h"

#include "game/field_rules.h"
#include "game/game_drawing.h"
#include "game/game_state.h"
#include "game/statements.h"

namespace terrivox::game {

namespace {

void RefuseTone() { Tone(130, 10); }

}  // namespace

void FindWalkStart(float colour) {
  game::FindWalkStart(PixelAt, colour, Game(), [] { Done(kFindWalkStartStatements + 1); });
}

bool WalkOutline(float colour) {
  return game::WalkOutline(PixelAt, colour, Game(), [] { Done(kWalkOutlineStatements + 1); });
}

void RequestPaint(int side) {
  constexpr std::uint32_t s = kRequestPaintStatements;
  GameState& g = Game();
  const SideState& mover = g.sides[side];
  const float colour = OwnColor(side);
  const float x = mover.cursorX;
  const float y = mover.cursorY;
  g.walkSteps = 0;
  Done(s + 1);
  if (PixelAt(x + 3, y + 3) == colour) {
    RefuseTone();
    Done(s + 2);
    return;
  }
  ToggleCursor(side);
  Done(s + 3);
  BeginWalkStartSearch(g, x + 3, y + 3);
  Done(s + 4);
  FindWalkStart(colour);
  PlaceWalker(g);
  Done(s + 5);
  if (WalkOutline(colour) && g.turnCount == kClosedOutlineTurns) {
    FillFrom(x + 3, y + 3, colour);
    Done(s + 6);
    ToggleCursor(side);
    Done(s + 7);
    return;
  }
  ToggleCursor(side);
  Done(s + 8);
  RefuseTone();
  Done(s + 9);
}

}  // namespace terrivox::game
