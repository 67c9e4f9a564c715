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

std::optional<TurnStart> TurnWatch::WouldStart(GameMoment moment) const {
  if (!moment.inTurn || battles_ == 0) return std::nullopt;
  if (!battleFresh_ && moment.turnCount == turnCount_) return std::nullopt;
  // The counter stands one above the turn during the turn's keys.
  const std::int64_t turn = moment.turnCount - 1;
  return TurnStart{battles_, turn >= 1 ? static_cast<std::uint32_t>(turn) : 1u};
}

std::optional<TurnStart> TurnWatch::KeyRead(GameMoment moment) {
  const std::optional<TurnStart> start = WouldStart(moment);
  if (!start) return std::nullopt;
  battleFresh_ = false;
  turnCount_ = moment.turnCount;
  last_ = *start;
  return last_;
}

}  // namespace terrivox::replay
