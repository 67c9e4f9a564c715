// A turn: StartTurn counts the field, grants the fuel and may end the battle;
// ShowFuel prints the fuel and ends the turn when it is spent; EndTurn clears
// the side's markers and hands over to the other side.

#include "game/field_rules.h"
#include "game/game_drawing.h"
#include "game/game_flow.h"
#include "game/game_keys.h"
#include "game/game_state.h"
#include "game/game_tones.h"
#include "game/statements.h"
#include "game/territory.h"
#include "numbers/numeric_conversion.h"

namespace terrivox::game {

namespace {

struct StartTurnStatements {
  Statement turnBox, icon, count, fuel, figures, victory, flush, tone, cursor;
};
constexpr auto kStartTurn = NumberStatements(kStartTurnStatements, [](StatementNumbers& n) {
  return StartTurnStatements{.turnBox = n.Next(),
                             .icon = n.Next(),
                             .count = n.Next(),
                             .fuel = n.Next(),
                             .figures = n.Next(),
                             .victory = n.Next(),
                             .flush = n.Next(),
                             .tone = n.Next(),
                             .cursor = n.Next()};
});

constexpr Statement kShowFuel = StatementNumbers(kShowFuelStatements).Next();

struct EndTurnStatements {
  Statement tone, pause, clearFuel, fuel, cursor, turnBox, penMarker, icon;
};
constexpr auto kEndTurn = NumberStatements(kEndTurnStatements, [](StatementNumbers& n) {
  return EndTurnStatements{.tone = n.Next(),
                           .pause = n.Next(),
                           .clearFuel = n.Next(),
                           .fuel = n.Next(),
                           .cursor = n.Next(),
                           .turnBox = n.Next(),
                           .penMarker = n.Next(),
                           .icon = n.Next()};
});

// The panel's figures, printed by the three stages of a turn.
struct FigureStatements {
  Statement clearFuel, fuel, clearTerritory, territory;
};
constexpr auto kFigures = NumberStatements(kPanelFigureStatements, [](StatementNumbers& n) {
  return FigureStatements{
      .clearFuel = n.Next(), .fuel = n.Next(), .clearTerritory = n.Next(), .territory = n.Next()};
});

void TurnTone() { Tone(1800, 4); }

// The side's fuel figure on its panel row: seven spaces from column 17, then
// the figure from column 18.
void ShowFuelFigure(int side) {
  const std::int32_t row = PanelRow(side);
  PrintAt(row, 17, "       ");
  Done(kFigures.clearFuel);
  PrintFigureAt(row, 18, Game().sides[side].fuel);
  Done(kFigures.fuel);
}

// The side's territory figure, truncated to one decimal, from column 34.
void ShowTerritoryFigure(int side) {
  const std::int32_t row = PanelRow(side);
  PrintAt(row, 34, "     ");
  Done(kFigures.clearTerritory);
  PrintFigureAt(row, 34, TerritoryFigure(Game().sides[side].territory));
  Done(kFigures.territory);
}

}  // namespace

Jump StartTurn(int side) {
  GameState& g = Game();
  PutExclusiveOr(65, TurnBoxY(side), TurnBoxBlock(side));
  Done(kStartTurn.turnBox);
  PutExclusiveOr(8, IconY(side), IconBlock(side));
  Done(kStartTurn.icon);
  CountTerritory();
  Done(kStartTurn.count);
  g.sides[side].fuel = TurnFuel(g.sides[side].territory, g.turnNumber, g);
  g.turnNumber = static_cast<float>(static_cast<Extended>(g.turnNumber) + 1);
  Done(kStartTurn.fuel);
  if (side == kGreen) {
    ShowFuelFigure(kRed);
    ShowTerritoryFigure(kRed);
    ShowTerritoryFigure(kGreen);
  } else {
    ShowTerritoryFigure(kGreen);
    ShowFuelFigure(kGreen);
    ShowTerritoryFigure(kRed);
  }
  Done(kStartTurn.figures);
  if (CheckVictory(side)) return {Stage::EndBattle};
  Done(kStartTurn.victory);
  FlushTypeAhead();
  Done(kStartTurn.flush);
  TurnTone();
  Done(kStartTurn.tone);
  ToggleCursor(side);
  Done(kStartTurn.cursor);
  return {Stage::ShowFuel, side};
}

Jump ShowFuel(int side) {
  ShowFuelFigure(side);
  Done(kShowFuel);
  if (Game().sides[side].fuel <= 0) return {Stage::EndTurn, side};
  return {Stage::KeyLoop, side};
}

Jump EndTurn(int side) {
  GameState& g = Game();
  TurnTone();
  Done(kEndTurn.tone);
  Tone(0, 40);
  Done(kEndTurn.pause);
  const std::int32_t row = PanelRow(side);
  PrintAt(row, 17, "      ");
  Done(kEndTurn.clearFuel);
  g.sides[side].fuel = 0;
  PrintFigureAt(row, 18, g.sides[side].fuel);
  Done(kEndTurn.fuel);
  ToggleCursor(side);
  Done(kEndTurn.cursor);
  PutExclusiveOr(65, TurnBoxY(side), TurnBoxBlock(side));
  Done(kEndTurn.turnBox);
  g.sides[side].penOn = 0;
  // The marker's first pixel is lit only while the marker is shown.
  if (PixelAt(67, PenBarY(side)) != 0) PutExclusiveOr(67, PenBarY(side), PenBarBlock(side));
  Done(kEndTurn.penMarker);
  PutExclusiveOr(8, IconY(side), IconBlock(side));
  Done(kEndTurn.icon);
  return {Stage::StartTurn, Opponent(side)};
}

}  // namespace terrivox::game
