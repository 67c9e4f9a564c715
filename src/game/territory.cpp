#include "game/territory.h"

#include "game/field_rules.h"
#include "game/game_drawing.h"
#include "game/game_state.h"
#include "game/statements.h"

namespace terrivox::game {

void CountTerritory() {
  constexpr std::uint32_t s = kCountTerritoryStatements;
  GameState& g = Game();
  g.greenSamples = 0;
  g.redSamples = 0;
  Done(s + 1);
  CountSamplingPoints(PixelAt, g.fieldOffsetX, g.fieldOffsetY, g.greenSamples, g.redSamples, [] { Done(s + 2); });
  g.sides[kGreen].territory = TerritoryPercent(g.greenSamples, g.sampleTotal);
  g.sides[kRed].territory = TerritoryPercent(g.redSamples, g.sampleTotal);
  Done(s + 3);
}

bool CheckVictory(int side) {
  GameState& g = Game();
  const bool won = WinsAtTurnStart(g.sides[side].territory, g.sides[Opponent(side)].territory);
  if (won) g.winner = static_cast<float>(side + 1);
  Done(kCheckVictoryStatements + 1);
  return won;
}

}  // namespace terrivox::game
