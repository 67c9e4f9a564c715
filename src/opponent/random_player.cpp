/*
 * Plans 64 random keys per call, each drawn uniformly from the battle keys by the player's seeded
 * generator.
 */
#include "opponent/random_player.h"

namespace terrivox::opponent {

Plan RandomKeysPlayer::PlanTurn(Turn&) {
  std::uniform_int_distribution<std::size_t> pick(0, kRandomBattleKeys.size() - 1);
  Plan plan(64);
  for (PlannedKey& key : plan) key = {kRandomBattleKeys[pick(random_)], false};
  return plan;
}

}  // namespace terrivox::opponent
