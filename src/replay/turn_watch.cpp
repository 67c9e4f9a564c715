#include "replay/turn_watch.h"

#include "game/game_view.h"

namespace terrivox::replay {

GameMoment CurrentGameMoment() {
  // On the program thread, within the game's read of a key: the stage that
  // reads it, and the turn counter.
  const game::StageView stage = game::CurrentStage();
  return {stage.started && stage.stage == game::Stage::KeyLoop,
          static_cast<std::int64_t>(game::ViewGame().turnNumber)};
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
