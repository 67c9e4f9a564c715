#pragma once
// The computer opponent. Each turn it looks for the rectangular outline
// whose paint wins the most for the turns it takes to draw (the side's own
// colour costs nothing, so outlines that lean on its territory are cheap,
// and the opponent's territory inside changes hands), draws its missing
// pixels and paints it; with fuel left it goes on to the next, and an
// outline too long for one turn is left unfinished for the next.

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "opponent/outlines.h"
#include "opponent/player.h"

namespace terrivox::opponent {

struct ComputerSettings {
  // What an outline finished one turn later is worth, per turn of delay.
  double turnDiscount = 0.75;
  // Outlines that take more turns than this are not begun.
  int mostTurns = 5;
  // An outline the opponent undid is left alone for this many turns of
  // the game (both sides').
  int banTurns = 12;
  // Seeds the small preference among outlines of nearly equal worth.
  std::uint32_t seed = 1;
};

class ComputerPlayer final : public Player {
 public:
  explicit ComputerPlayer(ComputerSettings settings = {});
  Plan PlanTurn(Turn& turn) override;

  // The outline it would draw next with the playout's fuel, as planned on
  // the playout's field; false when none is worth drawing.
  bool ChooseOutline(Playout& playout, Outline* chosen);

 private:
  double Worth(const Outline& outline, double fuel, double nextFuel) const;

  bool Refused(const Outline& outline) const;
  // Looks at the outline left unfinished last turn: when the opponent has
  // undone part of it meanwhile, outlines like it are left alone a while.
  void CheckUnfinished(const Turn& turn);

  ComputerSettings settings_;
  std::mt19937 random_;
  FieldSums sums_;
  // Outlines whose paint the game's check refused after they were closed:
  // not chosen again.
  std::vector<Outline> refused_;
  // Outlines like these are not chosen before the turn given.
  struct Ban {
    Outline outline;
    int untilTurn;
  };
  std::vector<Ban> banned_;
  // The outline left unfinished at the end of the last turn, and what its
  // missing pixels then cost.
  struct Unfinished {
    Outline outline;
    double cost = 0;
  };
  std::optional<Unfinished> unfinished_;
  int turnNumber_ = 0;
};

}  // namespace terrivox::opponent
