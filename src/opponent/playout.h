#pragma once
// A turn played out on a copy of the field: each key does to the copy and
// to the side's state what the game would do (by the game's own rules for
// steps, costs and the paint check), and is written down with the state the
// game should show before it is typed.

#include <cstdint>
#include <vector>

#include "game/field_rules.h"
#include "opponent/turn.h"

namespace terrivox::opponent {

// One key of a plan, and the moving side's state expected before it is
// typed (when `checked`): a typist that finds another state plans anew.
struct PlannedKey {
  char key = '^';
  bool checked = false;
  int cursorX = 0;
  int cursorY = 0;
  float fuel = 0;
  bool penDown = false;
};
using Plan = std::vector<PlannedKey>;

class Playout {
 public:
  // Plays on the turn's own field and state.
  explicit Playout(Turn& turn);

  // The turn has ended: the fuel is spent or "^" was pressed.
  bool over() const { return over_; }
  float fuel() const { return turn_.fuel; }
  bool penDown() const { return turn_.penDown; }
  int centreX() const { return turn_.cursorX + kCentreOffset; }
  int centreY() const { return turn_.cursorY + kCentreOffset; }
  const Turn& turn() const { return turn_; }
  Field& field() { return turn_.field; }
  const Plan& plan() const { return plan_; }
  Plan TakePlan() { return std::move(plan_); }

  // Presses one key as the game's key loop would take it; false once the
  // turn is over (the key is then not written down).
  bool Press(char key);

  // Raises the pen if it is down, then moves the centre to (x, y) by the
  // quick moves and the digits.
  bool MoveTo(int x, int y);
  // Lowers the pen if it is up and steps to a neighbouring pixel (one of
  // the eight around the centre).
  bool StepTo(int x, int y);
  // The fuel a pen-down step to the neighbouring pixel would cost now.
  float StepCost(int x, int y) const;
  // Raises the pen if need be and asks for the paint; true when the game
  // would fill.
  bool Paint();
  // Raises the pen if need be and ends the turn.
  void EndTurn();

  // How many pixels the last accepted paint filled.
  int lastFill() const { return lastFill_; }

 private:
  void Note(char key);
  // The game's edge tests of the key at the cursor's place now.
  game::EdgeVerdict Edge(char key) const;
  bool DrawStep(int dx, int dy);
  void Fill(int x, int y);

  Turn& turn_;
  Plan plan_;
  bool over_ = false;
  int lastFill_ = 0;
  std::vector<std::int32_t> fillQueue_;
};

// The key of a one-pixel move by (dx, dy) (each -1, 0 or 1).
char StepKey(int dx, int dy);

// Fills the 4-connected area around (x, y) that is not of the colour with
// the colour, as the game's paint does (the fill is bounded by the colour
// alone and by the page); answers how many pixels changed.
int FillBoundedBy(Field& field, int x, int y, std::uint8_t colour, std::vector<std::int32_t>& queue);

}  // namespace terrivox::opponent
