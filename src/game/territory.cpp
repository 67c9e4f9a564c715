/*
 * Counts both sides' territory by sampling the field, and tests whether the side about to move has
 * won. CountTerritory zeroes the tallies, samples the field, then turns each tally into a
 * percentage of sampleTotal; CheckVictory only reads those percentages, so a count must come
 * first.
 */
#include "game/territory.h"

#include "game/field_rules.h"
#include "game/game_drawing.h"
#include "game/game_state.h"
#include "game/statements.h"

namespace terrivox::game {

namespace {

struct CountStatements {
  Statement clear, sample, territories;
};
constexpr auto kCount = NumberStatements(kCountTerritoryStatements, [](StatementNumbers& n) {
  return CountStatements{.clear = n.Next(), .sample = n.Next(), .territories = n.Next()};
});
// CheckVictory has a single statement, the first of its block: 2201.
constexpr Statement kVictoryTests = StatementNumbers(kCheckVictoryStatements).Next();

}  // namespace

void CountTerritory() {
  GameState& g = Game();
  g.greenSamples = 0;
  g.redSamples = 0;
  Done(kCount.clear);
  // The callback ends a statement after each sampled point, so every point gets its own check, all
  // under number 2102.
  CountSamplingPoints(PixelAt, g.fieldOffsetX, g.fieldOffsetY, g.greenSamples, g.redSamples,
                      [] { Done(kCount.sample); });
  g.sides[kGreen].territory = TerritoryPercent(g.greenSamples, g.sampleTotal);
  g.sides[kRed].territory = TerritoryPercent(g.redSamples, g.sampleTotal);
  Done(kCount.territories);
}

bool CheckVictory(int side) {
  GameState& g = Game();
  const bool won = WinsAtTurnStart(g.sides[side].territory, g.sides[Opponent(side)].territory);
  // A side that has not won leaves winner as it was.
  if (won) g.winner = StoredSide(side);
  Done(kVictoryTests);
  return won;
}

}  // namespace terrivox::game
