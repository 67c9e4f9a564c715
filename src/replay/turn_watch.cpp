#include "replay/turn_watch.h"

#include "game/game_state.h"

namespace terrivox::replay {

GameMoment CurrentGameMoment() {
  const game::GameState& g = game::Game();
  return {true, static_cast<std::int64_t>(g.turnNumber)};
}

void TurnWatch::TimerRead() {
  ++battles_;
  battleFresh_ = true;
}

std::optional<TurnStart> TurnWatch::KeyRead(GameMoment moment) {
  if (!moment.inTurn || battles_ == 0) return std::nullopt;
  if (!battleFresh_ && moment.turnCount == turnCount_) return std::nullopt;
  battleFresh_ = false;
  turnCount_ = moment.turnCount;
  // The counter stands one above the turn during the turn's keys.
  const std::int64_t turn = moment.turnCount - 1;
  last_ = {battles_, turn >= 1 ? static_cast<std::uint32_t>(turn) : 1u};
  return last_;
}

}  // namespace terrivox::replay
