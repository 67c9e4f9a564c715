#pragma once
// A player of one side: it plans the keys of its turn from what it can
// know (the turn's field copy and state).

#include "opponent/playout.h"
#include "opponent/turn.h"

namespace terrivox::opponent {

class Player {
 public:
  virtual ~Player() = default;
  // The keys from this moment of the turn on. The turn's field is the
  // player's to scribble on. A plan that stops before the turn is over is
  // finished by the typist with the pen raised and "^".
  virtual Plan PlanTurn(Turn& turn) = 0;
  // Whether a plan covers the whole turn: when it runs out while the turn
  // goes on, the typist ends the turn. A player whose plans are runs of
  // keys says no and is asked again.
  virtual bool PlansWholeTurns() const { return true; }
};

}  // namespace terrivox::opponent
