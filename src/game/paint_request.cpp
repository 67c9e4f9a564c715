#include "game/paint_request.h"

#include "game/field_rules.h"
#include "game/game_drawing.h"
#include "game/game_keys.h"
#include "game/game_state.h"
#include "game/game_tones.h"
#include "game/statements.h"

namespace terrivox::game {

namespace {

struct PaintStatements {
  Statement walkSteps, refuseAtOnce, lift, search, walkStart, fill, cursorAfterFill, cursorAfterRefusal,
      refuseTone;
};
constexpr auto kPaint = NumberStatements(kRequestPaintStatements, [](StatementNumbers& n) {
  return PaintStatements{.walkSteps = n.Next(),
                         .refuseAtOnce = n.Next(),
                         .lift = n.Next(),
                         .search = n.Next(),
                         .walkStart = n.Next(),
                         .fill = n.Next(),
                         .cursorAfterFill = n.Next(),
                         .cursorAfterRefusal = n.Next(),
                         .refuseTone = n.Next()};
});
constexpr Statement kSearchPass = StatementNumbers(kFindWalkStartStatements).Next();
constexpr Statement kWalkPass = StatementNumbers(kWalkOutlineStatements).Next();

void RefuseTone() { Tone(130, 10); }

// Searches downward (sliding up-right along the side's colour) for the
// outline pixel the walk starts from, on the page.
void FindWalkStart(float colour) {
  game::FindWalkStart(PixelAt, colour, Game(), [] { Done(kSearchPass); });
}

// Walks along the outline with it on the left-hand side, counting turns;
// answers true when the walk came back to its start (false when it gave up
// after `walkStepLimit` passes).
bool WalkOutline(float colour) {
  return game::WalkOutline(PixelAt, colour, Game(), [] { Done(kWalkPass); });
}

}  // namespace

void RequestPaint(int side) {
  GameState& g = Game();
  const SideState& mover = g.sides[side];
  const float colour = OwnColor(side);
  const float x = mover.cursorX;
  const float y = mover.cursorY;
  g.walkSteps = 0;
  Done(kPaint.walkSteps);
  if (PixelAt(x + 3, y + 3) == colour) {
    RefuseTone();
    Done(kPaint.refuseAtOnce);
    return;
  }
  ToggleCursor(side);
  Done(kPaint.lift);
  BeginWalkStartSearch(g, x + 3, y + 3);
  Done(kPaint.search);
  FindWalkStart(colour);
  PlaceWalker(g);
  Done(kPaint.walkStart);
  if (WalkOutline(colour) && g.turnCount == kClosedOutlineTurns) {
    FillFrom(x + 3, y + 3, colour);
    Done(kPaint.fill);
    ToggleCursor(side);
    Done(kPaint.cursorAfterFill);
    return;
  }
  ToggleCursor(side);
  Done(kPaint.cursorAfterRefusal);
  RefuseTone();
  Done(kPaint.refuseTone);
}

}  // namespace terrivox::game
