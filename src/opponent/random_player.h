#pragma once
// A player of random keys: each drawn uniformly from the battle keys but
// the quit key (the eight digits, L, R, U, D, H and P in both cases, the
// space bar and "^"), seeded.

#include <cstdint>
#include <random>
#include <string_view>

#include "opponent/player.h"

namespace terrivox::opponent {

constexpr std::string_view kRandomBattleKeys = "46827913LlRrUuDd HhPp^";

class RandomKeysPlayer final : public Player {
 public:
  explicit RandomKeysPlayer(std::uint32_t seed = 1) : random_(seed) {}
  // A run of random keys; the typist asks again while the turn lasts.
  Plan PlanTurn(Turn& turn) override;
  bool PlansWholeTurns() const override { return false; }

 private:
  std::mt19937 random_;
};

}  // namespace terrivox::opponent
