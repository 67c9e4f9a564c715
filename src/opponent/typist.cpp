/*
 * Chooses the computer's key at each key wait. KeyForWait reads the game's stage. In a computer
 * side's key loop it hands over to KeyOfTurn, and with the demonstration option it answers the
 * title, question and end-of-battle waits with fixed keys. KeyOfTurn keeps a seat per side with
 * its player's plan, the next key's index, and counts of keys and plans this turn. A new turn
 * number resets that seat.
 */
#include "opponent/typist.h"

#include <cmath>

namespace terrivox::opponent {

namespace {

// The game shows the state the plan expected before this key.
bool Expected(const PlannedKey& key, const game::SideState& side) {
  // Unchecked keys pass without comparison; checked ones must match the rounded cursor, the exact
  // fuel and the pen.
  if (!key.checked) return true;
  return key.cursorX == static_cast<int>(std::lround(side.cursorX)) &&
         key.cursorY == static_cast<int>(std::lround(side.cursorY)) && key.fuel == side.fuel &&
         key.penDown == side.PenDown();
}

KeyKind KindOf(char key) {
  if (key == 'P' || key == 'p') return KeyKind::Paint;
  if (key == '^') return KeyKind::EndTurn;
  return KeyKind::Play;
}

}  // namespace

Typist::Typist(std::unique_ptr<Player> green, std::unique_ptr<Player> red, TypistOptions options)
    : options_(options) {
  seats_[0].player = std::move(green);
  seats_[1].player = std::move(red);
}

bool Typist::ComputersTurn(const game::StageView& stage) const {
  return stage.started && game::IsTurnStage(stage.stage) && stage.side >= 0 && stage.side <= 1 &&
         PlaysSide(stage.side);
}

std::optional<TypistKey> Typist::KeyForWait() {
  const game::StageView stage = game::CurrentStage();
  if (!stage.started) return std::nullopt;
  switch (stage.stage) {
    case game::Stage::KeyLoop:
      if (!ComputersTurn(stage)) return std::nullopt;
      return KeyOfTurn(stage.side);
    case game::Stage::Title:
    case game::Stage::Instructions:
      if (options_.demonstration) return TypistKey{' ', KeyKind::Answer};
      return std::nullopt;
    case game::Stage::AskInstructions:
      if (options_.demonstration) return TypistKey{'n', KeyKind::Answer};
      return std::nullopt;
    case game::Stage::AskPlayAgain:
      if (options_.demonstration) return TypistKey{'y', KeyKind::Answer};
      return std::nullopt;
    case game::Stage::EndBattle:
      if (options_.demonstration && options_.leavesGameOver) return TypistKey{' ', KeyKind::GameOver};
      return std::nullopt;
    default: return std::nullopt;
  }
}

TypistKey Typist::KeyOfTurn(int side) {
  Seat& seat = seats_[static_cast<std::size_t>(side)];
  const game::GameState& g = game::ViewGame();
  const game::SideState& mover = g.sides[static_cast<std::size_t>(side)];
  const int turnNumber = static_cast<int>(g.turnNumber);
  bool plan = false;
  // A new turn number clears the seat and forces a plan.
  if (turnNumber != seat.turnNumber) {
    seat.turnNumber = turnNumber;
    seat.plan.clear();
    seat.next = 0;
    seat.keys = 0;
    seat.plans = 0;
    plan = true;
  }
  if (seat.next < seat.plan.size() && !Expected(seat.plan[seat.next], mover)) plan = true;
  // A player of runs is asked again once its run is used up. A whole-turn player is not, so its
  // turn ends below.
  if (seat.next >= seat.plan.size() && !seat.player->PlansWholeTurns()) plan = true;
  ++seat.keys;
  // From the 20000th key of a turn, or after 50 plans of a whole-turn player, no plan is made and
  // the rest is dropped, so the turn ends below.
  if (seat.keys >= kMostKeysPerTurn || (seat.player->PlansWholeTurns() && seat.plans >= kMostPlansPerTurn)) {
    plan = false;
    seat.plan.clear();
  }
  if (plan) {
    Turn turn;
    seat.plan.clear();
    seat.next = 0;
    // When no battle page is shown, the plan stays empty and the turn-ending keys follow.
    if (ReadTurn(side, &turn)) {
      seat.plan = seat.player->PlanTurn(turn);
      ++seat.plans;
    }
  }
  if (seat.next < seat.plan.size()) {
    const char key = seat.plan[seat.next++].key;
    return {key, KindOf(key)};
  }
  // Nothing more planned: the turn ends, the pen raised first.
  if (mover.PenDown()) return {' ', KeyKind::Play};
  return {'^', KeyKind::EndTurn};
}

}  // namespace terrivox::opponent
