#pragma once
// A simple scripted player to measure the computer against: each turn it
// draws the largest square its fuel allows next to its territory (anywhere
// around its cursor in its first turn) and paints it.

#include <cstdint>
#include <random>

#include "opponent/outlines.h"
#include "opponent/player.h"

namespace terrivox::opponent {

class ReferencePlayer final : public Player {
 public:
  explicit ReferencePlayer(std::uint32_t seed = 1) : random_(seed) {}
  Plan PlanTurn(Turn& turn) override;

  // The square it would draw with the playout's fuel; false when none fits.
  bool ChooseSquare(Playout& playout, Outline* chosen);

 private:
  std::mt19937 random_;
  FieldSums sums_;
};

}  // namespace terrivox::opponent
