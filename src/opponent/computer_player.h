#pragma once
// The computer opponent. Each turn it looks for the rectangular outline
// whose paint wins the most for the turns it takes to draw (the side's own
// colour costs nothing, so outlines that lean on its territory are cheap,
// and the opponent's territory inside changes hands), draws its missing
// pixels and paints it; with fuel left it goes on to the next, and an
// outline too long for one turn is left unfinished for the next.

#include <cstdint>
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

  ComputerSettings settings_;
  std::mt19937 random_;
  FieldSums sums_;
  // Outlines whose paint the game's check refused after they were closed:
  // not chosen again.
  std::vector<Outline> refused_;
};

}  // namespace terrivox::opponent
