/*
 * Carries out keys on the turn's own field and side state, recording each as a checked PlannedKey
 * before applying it. Press is where every key changes things. It tests edge refusals first, then
 * pen-down steps, then pen-up moves, paint and turn end. MoveTo, StepTo, Paint and EndTurn only
 * pick keys and feed them to Press. Once the fuel runs out or the turn is ended, over_ is set, and
 * later keys are neither applied nor recorded.
 */
#include "opponent/playout.h"

#include <cstdlib>

#include "game/cursor_moves.h"
#include "game/field_rules.h"
#include "game/game_keys.h"

namespace terrivox::opponent {

// Laid out like a numeric keypad, row by dy and column by dx. StepKey(1, -1) gives '9' (up and
// right), StepKey(0, 1) gives '2', and (0, 0) gives '5'.
char StepKey(int dx, int dy) {
  static constexpr char kKeys[3][3] = {{'7', '8', '9'}, {'4', '5', '6'}, {'1', '2', '3'}};
  return kKeys[dy + 1][dx + 1];
}

// Breadth-first fill. Each pixel is recoloured when queued, so none is queued twice and the
// queue's length is the count of changed pixels. A start off the page or already of the colour
// changes nothing and answers 0.
int FillBoundedBy(Field& field, int x, int y, std::uint8_t colour, std::vector<std::int32_t>& queue) {
  if (!Field::OnPage(x, y) || field.At(x, y) == colour) return 0;
  queue.clear();
  field.Set(x, y, colour);
  queue.push_back(y * kPageWidth + x);
  for (std::size_t next = 0; next < queue.size(); ++next) {
    const int px = queue[next] % kPageWidth;
    const int py = queue[next] / kPageWidth;
    const int around[4][2] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
    for (const auto& n : around) {
      if (!Field::OnPage(n[0], n[1]) || field.At(n[0], n[1]) == colour) continue;
      field.Set(n[0], n[1], colour);
      queue.push_back(n[1] * kPageWidth + n[0]);
    }
  }
  return static_cast<int>(queue.size());
}

Playout::Playout(Turn& turn) : turn_(turn) {}

game::EdgeVerdict Playout::Edge(char key) const {
  return game::EdgeTest(key, static_cast<float>(turn_.cursorX), static_cast<float>(turn_.cursorY),
                        turn_.costs.fieldOffsetX, turn_.costs.fieldOffsetY);
}

void Playout::Note(char key) {
  // The state is taken before the key acts; it is the state the game should show just before this
  // key is typed.
  plan_.push_back({key, true, turn_.cursorX, turn_.cursorY, turn_.fuel, turn_.penDown});
}

bool Playout::Press(char key) {
  // A finished turn takes no keys and writes none down, so a plan ends at the key that ended the
  // turn.
  if (over_) return false;
  Note(key);
  int& x = turn_.cursorX;
  int& y = turn_.cursorY;
  const game::EdgeVerdict edge = Edge(key);
  // A key the edge refuses does nothing else. When the verdict names an axis, the cursor jumps to
  // the given place on it.
  if (edge.refused) {
    if (edge.jumpAxis == game::EdgeAxis::X) x = static_cast<int>(edge.jumpTo);
    if (edge.jumpAxis == game::EdgeAxis::Y) y = static_cast<int>(edge.jumpTo);
    return true;
  }
  if (game::IsLetter(key, 'H')) return true;
  game::CursorMove move;
  const bool moves = game::MoveOfKey(key, &move);
  // With the pen down, only step digits act, drawing one pixel each. Every other key but space,
  // 'P' and '^' included, is taken and does nothing, which is why the helpers raise the pen first.
  // The step's result is dropped; callers read over().
  if (turn_.penDown && key != ' ') {
    if (moves && game::IsStepDigit(key)) DrawStep(static_cast<int>(move.dx), static_cast<int>(move.dy));
    return true;
  }
  if (moves) {
    x += static_cast<int>(move.dx);
    y += static_cast<int>(move.dy);
    return true;
  }
  if (game::IsLetter(key, 'P')) {
    game::OutlineWalk walk;
    walk.walkStepLimit = turn_.costs.walkStepLimit;
    lastFill_ = 0;
    // The fill runs only where the game's paint check accepts at the centre. lastFill_ was cleared
    // just before, so a refused paint reads 0.
    if (game::PaintAccepted(turn_.field, turn_.own, static_cast<float>(centreX()), static_cast<float>(centreY()),
                            walk)) {
      lastFill_ = FillBoundedBy(turn_.field, centreX(), centreY(), turn_.own, fillQueue_);
    }
    return true;
  }
  if (game::IsLetter(key, 'Q') || key == '^') {
    over_ = true;
    return true;
  }
  if (key == ' ') turn_.penDown = !turn_.penDown;
  return true;
}

// The colour under the destination is read before it is overwritten, since it sets the step's
// cost. The pixel then becomes the side's (only on the page), the cursor moves, and the
// straight-join test sees the pixel just drawn.
bool Playout::DrawStep(int dx, int dy) {
  const int destinationX = centreX() + dx;
  const int destinationY = centreY() + dy;
  const float under = turn_.field(static_cast<float>(destinationX), static_cast<float>(destinationY));
  if (Field::OnPage(destinationX, destinationY)) turn_.field.Set(destinationX, destinationY, turn_.own);
  turn_.cursorX += dx;
  turn_.cursorY += dy;
  const bool joins = game::JoinsStraight(turn_.field, static_cast<float>(turn_.cursorX),
                                         static_cast<float>(turn_.cursorY), turn_.own);
  float factor;
  // When the rule gives no factor for the colour under the step, the fuel stays as it was.
  if (game::StepCostFactor(under, turn_.own, turn_.enemy, turn_.costs, &factor)) {
    turn_.fuel = game::FuelAfterStep(turn_.fuel, factor, !joins, turn_.costs.diagonalFactor);
  }
  // Spent fuel ends the turn with the pen raised.
  if (turn_.fuel <= 0) {
    over_ = true;
    turn_.penDown = false;
  }
  return !over_;
}

// The fuel the step would take, as the fuel now minus the fuel after it, without touching field or
// cursor. x - kCentreOffset turns the centre position back into the cursor position that DrawStep
// tests.
float Playout::StepCost(int x, int y) const {
  const float under = turn_.field(static_cast<float>(x), static_cast<float>(y));
  float factor;
  if (!game::StepCostFactor(under, turn_.own, turn_.enemy, turn_.costs, &factor)) return 0;
  // The rule looks at the new centre's straight neighbours once the step
  // has been drawn: the pixel the centre leaves counts when it is drawn.
  const bool joins = game::JoinsStraight(turn_.field, static_cast<float>(x - kCentreOffset),
                                         static_cast<float>(y - kCentreOffset), turn_.own);
  return turn_.fuel - game::FuelAfterStep(turn_.fuel, factor, !joins, turn_.costs.diagonalFactor);
}

// Quick moves are used while the target is at least 10 away on an axis and the edge allows them, x
// before y. Digits then step diagonally until one axis matches. For example, with the target 3
// right and 2 down, it presses '3', '3', then '6'.
bool Playout::MoveTo(int x, int y) {
  if (turn_.penDown && !Press(' ')) return false;
  while (!over_) {
    const int dx = x - centreX();
    const int dy = y - centreY();
    if (dx == 0 && dy == 0) return true;
    char key;
    if (dx <= -10 && !Edge('L').refused) {
      key = 'L';
    } else if (dx >= 10 && !Edge('R').refused) {
      key = 'R';
    } else if (dy <= -10 && !Edge('U').refused) {
      key = 'U';
    } else if (dy >= 10 && !Edge('D').refused) {
      key = 'D';
    } else {
      key = StepKey((dx > 0) - (dx < 0), (dy > 0) - (dy < 0));
    }
    // The cursor is packed into one number to notice a key that left it in place. The same key
    // would then be chosen again and again, so the move gives up.
    const int before = turn_.cursorX * 1000 + turn_.cursorY;
    Press(key);
    // A place the cursor cannot reach: the edge refused the key.
    if (turn_.cursorX * 1000 + turn_.cursorY == before) return false;
  }
  // Reached only when a key ended the turn.
  return false;
}

bool Playout::StepTo(int x, int y) {
  if (!turn_.penDown && !Press(' ')) return false;
  const int dx = x - centreX();
  const int dy = y - centreY();
  // A target that is not one of the eight neighbours presses no step; the answer then only tells
  // whether the turn goes on.
  if (dx < -1 || dx > 1 || dy < -1 || dy > 1 || (dx == 0 && dy == 0)) return !over_;
  Press(StepKey(dx, dy));
  return !over_;
}

bool Playout::Paint() {
  // 'P' does nothing with the pen down, so the pen is raised first.
  if (turn_.penDown && !Press(' ')) return false;
  if (!Press('P')) return false;
  return lastFill_ > 0;
}

void Playout::EndTurn() {
  // '^' does nothing while the pen is down, so the pen is raised first. When the turn is already
  // over, both presses are dropped.
  if (turn_.penDown) Press(' ');
  Press('^');
}

}  // namespace terrivox::opponent
