#include "game/territory.h"

#include "game/game_drawing.h"
#include "game/game_state.h"
#include "game/statements.h"
#include "numbers/numeric_conversion.h"

namespace terrivox::game {

namespace {

struct CountStatements {
  Statement clear, sample, territories;
};
constexpr auto kCount = NumberStatements(kCountTerritoryStatements, [](StatementNumbers& n) {
  return CountStatements{.clear = n.Next(), .sample = n.Next(), .territories = n.Next()};
});
constexpr Statement kVictoryTests = StatementNumbers(kCheckVictoryStatements).Next();

}  // namespace

void CountTerritory() {
  GameState& g = Game();
  g.greenSamples = 0;
  g.redSamples = 0;
  Done(kCount.clear);
  for (float x = 10; x <= g.fieldOffsetX + 310; x += 4) {
    for (float y = 40; y <= g.fieldOffsetY + 190; y += 3) {
      const float c = PixelAt(x, y);
      if (c == 2) g.greenSamples += 1;
      if (c == 4) g.redSamples += 1;
      Done(kCount.sample);
    }
  }
  g.sides[kGreen].territory = static_cast<float>(static_cast<Extended>(g.greenSamples) * 100 / g.sampleTotal);
  g.sides[kRed].territory = static_cast<float>(static_cast<Extended>(g.redSamples) * 100 / g.sampleTotal);
  Done(kCount.territories);
}

bool CheckVictory(int side) {
  GameState& g = Game();
  const Extended mine = g.sides[side].territory;
  const Extended theirs = g.sides[Opponent(side)].territory;
  const Extended filled = mine + theirs;
  const Extended margin = 0.001;  // a double-precision constant
  const Extended lead = mine / (theirs + margin);
  const float singleLead = static_cast<float>(lead);
  const bool won = (filled > 40 && lead > 40) ||
                   (filled > 75 && singleLead > 1.5f) ||
                   (filled > 85 && singleLead > 1.2f) ||
                   (filled > 95 && (mine + margin) / (theirs + margin) > 1);
  if (won) g.winner = static_cast<float>(side + 1);
  Done(kVictoryTests);
  return won;
}

}  // namespace terrivox::game
