#pragma once
// The game's rules over a field of pixels, as functions of the pixels and
// the variables they work on: the paint check's search and outline walk,
// the cost of a pen-down step and its connection rule, the territory count
// and the victory tests; and the rules of a turn over the game's variables:
// the edge tests of a key and the fuel of a turn. The game runs them on its
// page with its statement checks between statements; a player may run them
// on a copy of the field.
//
// A pixel source is any callable `float(float x, float y)` that answers the
// colour index at (x, y), or -1 off the page. A pass hook is a callable
// `void()` run after every pass of a loop (the game's statement check).

#include <string>

#include "game/colors.h"
#include "numbers/numeric_conversion.h"

namespace terrivox::game {

// --- The paint check ---

// The walk's variables as the game keeps them (the game runs the walk on
// its own GameState, which has fields of these names); for a walk of a
// player's own.
struct OutlineWalk {
  float searchX = 0, searchY = 0;
  float startX = 0, startY = 0;
  float walkerX = 0, walkerY = 0;
  std::string walkDirection;  // "L", "U", "R" or "D"
  float turnCount = 0;
  float walkSteps = 0;
  float walkStepLimit = 16000;
};

// A walk that comes back to its start after this many net right turns has
// gone once around the inside of a closed outline.
constexpr float kClosedOutlineTurns = 4;

// Passes of the downward search for the walk's start.
constexpr int kWalkStartSearchPasses = 200;

// A heading of the walker: its ahead and left-hand vectors (screen y grows
// downward) and the headings a right turn, a left turn and a reversal give.
struct Heading {
  char name;
  float aheadX, aheadY;
  float leftX, leftY;
  char right, left, reverse;
};

// The heading of a name (L, U, R or D); L for any other.
const Heading& HeadingNamed(char name);
inline char HeadingName(const std::string& direction) { return direction.empty() ? '\0' : direction[0]; }

// The search starts at the centre with no turns counted.
template <class Walk>
void BeginWalkStartSearch(Walk& walk, float centreX, float centreY) {
  walk.turnCount = 0;
  walk.searchX = centreX;
  walk.searchY = centreY;
}

// Searches downward (sliding up-right along the colour) for the outline
// pixel the walk starts from: at most kWalkStartSearchPasses passes.
template <class Pixels, class Walk, class Pass>
void FindWalkStart(const Pixels& pixelAt, float colour, Walk& walk, Pass pass) {
  for (int searched = 0; searched < kWalkStartSearchPasses; ++searched) {
    if (pixelAt(walk.searchX, walk.searchY) == colour && pixelAt(walk.searchX + 1, walk.searchY - 1) == colour) {
      break;
    }
    if (pixelAt(walk.searchX, walk.searchY) == colour) {
      walk.searchX += 1;
      walk.searchY -= 1;
    } else {
      walk.searchY += 1;
    }
    pass();
  }
}

// The walker stands just above the start pixel, heading left, with the
// start pixel on its left-hand side.
template <class Walk>
void PlaceWalker(Walk& walk) {
  walk.startX = walk.searchX;
  walk.startY = walk.searchY;
  walk.walkerX = walk.searchX;
  walk.walkerY = walk.searchY - 1;
  walk.walkDirection.assign(1, 'L');
}

// Walks along the outline with it on the left-hand side, counting turns;
// answers true when the walk came back to its start (false when it gave up
// after `walkStepLimit` passes).
template <class Pixels, class Walk, class Pass>
bool WalkOutline(const Pixels& pixelAt, float colour, Walk& walk, Pass pass) {
  auto own = [&pixelAt, colour](float x, float y) { return pixelAt(x, y) == colour; };
  for (;;) {
    walk.walkSteps += 1;
    if (walk.walkSteps == walk.walkStepLimit) return false;
    const Heading& h = HeadingNamed(HeadingName(walk.walkDirection));
    const float px = walk.walkerX;
    const float py = walk.walkerY;
    char next = h.name;
    if (own(px + h.aheadX, py + h.aheadY)) {
      next = h.right;
      walk.turnCount += 1;
    } else if (own(px + h.aheadX + h.leftX, py + h.aheadY + h.leftY)) {
      walk.walkerX = px + h.aheadX;
      walk.walkerY = py + h.aheadY;
    } else if (own(px + h.aheadX + 2 * h.leftX, py + h.aheadY + 2 * h.leftY)) {
      walk.walkerX = px + h.aheadX + h.leftX;
      walk.walkerY = py + h.aheadY + h.leftY;
    } else if (own(px + 2 * h.leftX, py + 2 * h.leftY)) {
      walk.walkerX = px + h.aheadX + h.leftX;
      walk.walkerY = py + h.aheadY + h.leftY;
      next = h.left;
      walk.turnCount -= 1;
    } else {
      walk.walkerX = px + 2 * h.leftX;
      walk.walkerY = py + 2 * h.leftY;
      next = h.reverse;
      walk.turnCount -= 2;
    }
    walk.walkDirection.assign(1, next);
    pass();
    const Heading& now = HeadingNamed(next);
    if (walk.walkerX + now.leftX == walk.startX && walk.walkerY + now.leftY == walk.startY) return true;
  }
}

// The whole check of "P" with the centre at (centreX, centreY), as the game
// makes it on its page without the cursor: refused on the colour itself,
// accepted when the walk comes back after four net right turns.
template <class Pixels, class Walk>
bool PaintAccepted(const Pixels& pixelAt, float colour, float centreX, float centreY, Walk& walk) {
  walk.walkSteps = 0;
  if (pixelAt(centreX, centreY) == colour) return false;
  BeginWalkStartSearch(walk, centreX, centreY);
  FindWalkStart(pixelAt, colour, walk, [] {});
  PlaceWalker(walk);
  return WalkOutline(pixelAt, colour, walk, [] {}) && walk.turnCount == kClosedOutlineTurns;
}

// --- A pen-down step ---

// The cost factor of a step onto a pixel of colour `under`: `blackCost` on
// black, `ownCost` on the side's colour, `enemyCost` on the opponent's;
// false for any other colour, which costs nothing. `costs` has the game's
// fields of those names.
template <class Costs>
bool StepCostFactor(float under, float own, float opponent, const Costs& costs, float* factor) {
  if (under == 0) {
    *factor = costs.blackCost;
  } else if (under == own) {
    *factor = costs.ownCost;
  } else if (under == opponent) {
    *factor = costs.enemyCost;
  } else {
    return false;
  }
  return true;
}

// The fuel after a step charged with the factor, at the diagonal rate when
// `chargeDiagonal`: formed in extended precision, stored in single.
inline float FuelAfterStep(float fuel, float factor, bool chargeDiagonal, float diagonalFactor) {
  const Extended cost =
      chargeDiagonal ? static_cast<Extended>(diagonalFactor) * factor : static_cast<Extended>(factor);
  return static_cast<float>(fuel - cost);
}

// The connection rule: the step is charged at the straight rate when one of
// the four straight neighbours of the new centre, (x + 3, y + 3) of the
// cursor block at (x, y), holds the side's colour.
template <class Pixels>
bool JoinsStraight(const Pixels& pixelAt, float x, float y, float own) {
  return pixelAt(x + 2, y + 3) == own || pixelAt(x + 4, y + 3) == own || pixelAt(x + 3, y + 4) == own ||
         pixelAt(x + 3, y + 2) == own;
}

// --- The territory count ---

// Counts the sampling points of Green's and of Red's colour into `green` and
// `red` (which the caller has set): x 10 to fieldOffsetX + 310 step 4, each
// column top to bottom, y 40 to fieldOffsetY + 190 step 3.
template <class Pixels, class Pass>
void CountSamplingPoints(const Pixels& pixelAt, float fieldOffsetX, float fieldOffsetY, float& green, float& red,
                         Pass pass) {
  for (float x = 10; x <= fieldOffsetX + 310; x += 4) {
    for (float y = 40; y <= fieldOffsetY + 190; y += 3) {
      const float c = pixelAt(x, y);
      if (c == kGreenColor) green += 1;
      if (c == kRedColor) red += 1;
      pass();
    }
  }
}

// A side's territory: its sampling points as a percentage of all of them.
inline float TerritoryPercent(float samples, float sampleTotal) {
  return static_cast<float>(static_cast<Extended>(samples) * 100 / sampleTotal);
}

// A territory as the panel shows it: truncated, not rounded, to tenths.
inline float TerritoryFigure(float territory) {
  const Extended tenths = static_cast<Extended>(territory) * 10;
  return static_cast<float>(FloorValue(static_cast<float>(tenths)) / 10);
}

// The victory tests at the start of a turn: `mine` is the moving side's
// territory, `theirs` the opponent's.
bool WinsAtTurnStart(float mine, float theirs);

// --- The fuel of a turn ---

// The fuel a side's territory earns a turn: the territory times
// `fuelPerPercent`, stored in single and floored, plus `baseFuel` (`rates`
// has the game's fields of those names).
template <class Rates>
Extended TerritoryFuel(float territory, const Rates& rates) {
  const float share = static_cast<float>(static_cast<Extended>(territory) * rates.fuelPerPercent);
  return FloorValue(share) + rates.baseFuel;
}

// The fuel a side receives at the start of its turn, granted while the
// game's turn count is `turnNumber` (before the count goes up): the
// territory's fuel, and 3 more at counts 2 and 4 (the second mover's first
// two turns).
template <class Rates>
float TurnFuel(float territory, float turnNumber, const Rates& rates) {
  Extended fuel = TerritoryFuel(territory, rates);
  if (turnNumber == 2) fuel += 3;
  if (turnNumber == 4) fuel += 3;
  return static_cast<float>(fuel);
}

// --- The edge tests of a key ---

// Where the edge tests keep the cursor block (its top left pixel), with
// the field's offsets 0: a quick move refused near an edge jumps it there.
constexpr float kCursorLeftEdge = 1;
constexpr float kCursorRightEdge = 312;
constexpr float kCursorTopEdge = 31;
constexpr float kCursorBottomEdge = 192;

enum class EdgeAxis { None, X, Y };

// What the edge tests make of a key: `refused`, and for a refused quick
// move the cursor's jump to the edge (its `jumpAxis` coordinate becomes
// `jumpTo`).
struct EdgeVerdict {
  bool refused = false;
  EdgeAxis jumpAxis = EdgeAxis::None;
  float jumpTo = 0;

  bool operator==(const EdgeVerdict&) const = default;
};

// The key loop's edge tests, in its order, for the key's character with
// the cursor block at (x, y): a keypad step past the edge is refused; a
// quick move (L, R, U, D in either case) is refused, and jumps to the edge,
// within 10 pixels of the left or right edge, 13 of the top, 11 of the
// bottom.
EdgeVerdict EdgeTest(char key, float x, float y, float fieldOffsetX, float fieldOffsetY);

}  // namespace terrivox::game
