// A turn: StartTurn counts the field, grants the fuel and may end the battle;
// ShowFuel prints the fuel and ends the turn when it is spent; EndTurn clears
// the side's markers and hands over to the other side.

#include "game/turn_cycle.h"

#include "game/battle_setup.h"
#include "game/field_rules.h"
#include "game/game_drawing.h"
#include "game/game_flow.h"
#include "game/game_state.h"
#include "game/statements.h"
#include "game/territory.h"
#include "numbers/numeric_conversion.h"

namespace terrivox::game {

namespace {

void TurnTone() { Tone(1800, 4); }

}  // namespace

float TurnFuel(int side) {
  const GameState& g = Game();
  const float share = static_cast<float>(static_cast<Extended>(g.sides[side].territory) * g.fuelPerPercent);
  Extended fuel = FloorValue(share) + g.baseFuel;
  if (g.turnNumber == 2) fuel += 3;
  if (g.turnNumber == 4) fuel += 3;
  return static_cast<float>(fuel);
}

void ShowFuelFigure(int side) {
  constexpr std::uint32_t s = kPanelFigureStatements;
  const std::int32_t row = PanelRow(side);
  PrintAt(row, 17, "       ");
  Done(s + 1);
  PrintFigureAt(row, 18, Game().sides[side].fuel);
  Done(s + 2);
}

void ShowTerritoryFigure(int side) {
  constexpr std::uint32_t s = kPanelFigureStatements;
  const std::int32_t row = PanelRow(side);
  PrintAt(row, 34, "     ");
  Done(s + 3);
  PrintFigureAt(row, 34, TerritoryFigure(Game().sides[side].territory));
  Done(s + 4);
}

Jump StartTurn(int side) {
  constexpr std::uint32_t s = kStartTurnStatements;
  GameState& g = Game();
  PutExclusiveOr(65, TurnBoxY(side), TurnBoxBlock(side));
  Done(s + 1);
  PutExclusiveOr(8, IconY(side), IconBlock(side));
  Done(s + 2);
  CountTerritory();
  Done(s + 3);
  g.sides[side].fuel = TurnFuel(side);
  g.turnNumber = static_cast<float>(static_cast<Extended>(g.turnNumber) + 1);
  Done(s + 4);
  if (side == kGreen) {
    ShowFuelFigure(kRed);
    ShowTerritoryFigure(kRed);
    ShowTerritoryFigure(kGreen);
  } else {
    ShowTerritoryFigure(kGreen);
    ShowFuelFigure(kGreen);
    ShowTerritoryFigure(kRed);
  }
  Done(s + 5);
  if (CheckVictory(side)) return {Stage::EndBattle};
  Done(s + 6);
  FlushTypeAhead();
  Done(s + 7);
  TurnTone();
  Done(s + 8);
  ToggleCursor(side);
  Done(s + 9);
  return {Stage::ShowFuel, side};
}

Jump ShowFuel(int side) {
  ShowFuelFigure(side);
  Done(kShowFuelStatements + 1);
  if (Game().sides[side].fuel <= 0) return {Stage::EndTurn, side};
  return {Stage::KeyLoop, side};
}

Jump EndTurn(int side) {
  constexpr std::uint32_t s = kEndTurnStatements;
  GameState& g = Game();
  TurnTone();
  Done(s + 1);
  Tone(0, 40);
  Done(s + 2);
  const std::int32_t row = PanelRow(side);
  PrintAt(row, 17, "      ");
  Done(s + 3);
  g.sides[side].fuel = 0;
  PrintFigureAt(row, 18, g.sides[side].fuel);
  Done(s + 4);
  ToggleCursor(side);
  Done(s + 5);
  PutExclusiveOr(65, TurnBoxY(side), TurnBoxBlock(side));
  Done(s + 6);
  g.sides[side].penOn = 0;
  if (PixelAt(67, PenBarY(side)) != 0) PutExclusiveOr(67, PenBarY(side), PenBarBlock(side));
  Done(s + 7);
  PutExclusiveOr(8, IconY(side), IconBlock(side));
  Done(s + 8);
  return {Stage::StartTurn, Opponent(side)};
}

}  // namespace terrivox::game
