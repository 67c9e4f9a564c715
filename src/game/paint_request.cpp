#include "game/paint_request.h"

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

// A heading of the walker: its ahead and left-hand vectors (screen y grows
// downward) and the headings a right turn, a left turn and a reversal give.
struct Heading {
  char name;
  float aheadX, aheadY;
  float leftX, leftY;
  char right, left, reverse;
};

constexpr Heading kHeadings[] = {
    {'L', -1, 0, 0, 1, 'U', 'D', 'R'},
    {'U', 0, -1, -1, 0, 'R', 'L', 'D'},
    {'R', 1, 0, 0, -1, 'D', 'U', 'L'},
    {'D', 0, 1, 1, 0, 'L', 'R', 'U'},
};

const Heading& HeadingNamed(char name) {
  for (const Heading& heading : kHeadings) {
    if (heading.name == name) return heading;
  }
  return kHeadings[0];
}

// Searches downward (sliding up-right along the side's colour) for the
// outline pixel the walk starts from: at most 200 passes.
void FindWalkStart(float colour) {
  GameState& g = Game();
  for (int pass = 0; pass < 200; ++pass) {
    if (PixelAt(g.searchX, g.searchY) == colour && PixelAt(g.searchX + 1, g.searchY - 1) == colour) {
      break;
    }
    if (PixelAt(g.searchX, g.searchY) == colour) {
      g.searchX += 1;
      g.searchY -= 1;
    } else {
      g.searchY += 1;
    }
    Done(kSearchPass);
  }
}

// Walks along the outline with it on the left-hand side, counting turns;
// answers true when the walk came back to its start (false when it gave up
// after `walkStepLimit` passes).
bool WalkOutline(float colour) {
  GameState& g = Game();
  auto own = [colour](float x, float y) { return PixelAt(x, y) == colour; };
  for (;;) {
    g.walkSteps += 1;
    if (g.walkSteps == g.walkStepLimit) return false;
    const Heading& h = HeadingNamed(KeyCharacter(g.walkDirection));
    const float px = g.walkerX;
    const float py = g.walkerY;
    char next = h.name;
    if (own(px + h.aheadX, py + h.aheadY)) {
      next = h.right;
      g.turnCount += 1;
    } else if (own(px + h.aheadX + h.leftX, py + h.aheadY + h.leftY)) {
      g.walkerX = px + h.aheadX;
      g.walkerY = py + h.aheadY;
    } else if (own(px + h.aheadX + 2 * h.leftX, py + h.aheadY + 2 * h.leftY)) {
      g.walkerX = px + h.aheadX + h.leftX;
      g.walkerY = py + h.aheadY + h.leftY;
    } else if (own(px + 2 * h.leftX, py + 2 * h.leftY)) {
      g.walkerX = px + h.aheadX + h.leftX;
      g.walkerY = py + h.aheadY + h.leftY;
      next = h.left;
      g.turnCount -= 1;
    } else {
      g.walkerX = px + 2 * h.leftX;
      g.walkerY = py + 2 * h.leftY;
      next = h.reverse;
      g.turnCount -= 2;
    }
    g.walkDirection.assign(1, next);
    Done(kWalkPass);
    const Heading& now = HeadingNamed(next);
    if (g.walkerX + now.leftX == g.startX && g.walkerY + now.leftY == g.startY) return true;
  }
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
  g.turnCount = 0;
  g.searchX = x + 3;
  g.searchY = y + 3;
  Done(kPaint.search);
  FindWalkStart(colour);
  g.startX = g.searchX;
  g.startY = g.searchY;
  g.walkerX = g.searchX;
  g.walkerY = g.searchY - 1;
  g.walkDirection.assign(1, 'L');
  Done(kPaint.walkStart);
  if (WalkOutline(colour) && g.turnCount == 4) {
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
