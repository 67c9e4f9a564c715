#include "game/help_viewer.h"

#include "game/battle_setup.h"
#include "game/game_drawing.h"
#include "game/game_state.h"
#include "game/statements.h"

namespace terrivox::game {

void ToggleHelpViewer() {
  GameState& g = Game();
  if (g.helpViewerOn == 0) {
    g.helpViewerOn = 1;
    PutExclusiveOr(32, 1, Slice(g.viewerFrame));
  } else {
    g.helpViewerOn = 0;
    PutCopy(32, 1, Slice(g.viewerBlank));
  }
  Done(kHelpViewerStatements + 1);
}

void RefreshHelpViewer(int side) {
  constexpr std::uint32_t s = kHelpViewerStatements;
  GameState& g = Game();
  const SideState& mover = g.sides[side];
  ToggleCursor(side);
  Done(s + 2);
  int n = 0;
  for (float y = mover.cursorY; y <= mover.cursorY + 6; ++y) {
    for (float x = mover.cursorX; x <= mover.cursorX + 6; ++x) {
      g.viewerSamples[++n] = PixelAt(x, y);
      Done(s + 3);
    }
  }
  ToggleCursor(side);
  Done(s + 4);
  n = 0;
  for (int j = 0; j <= 6; ++j) {
    for (int i = 0; i <= 6; ++i) {
      const float sample = g.viewerSamples[++n];
      const float cellX = static_cast<float>(33 + 4 * i);
      const float cellY = static_cast<float>(2 + 4 * j);
      if (sample == 2) PutCopy(cellX, cellY, Slice(g.greenCell));
      if (sample == 0) PutCopy(cellX, cellY, Slice(g.blackCell));
      if (sample == 4) PutCopy(cellX, cellY, Slice(g.redCell));
      Done(s + 5);
    }
  }
  FlushTypeAhead();
  Done(s + 6);
}

}  // namespace terrivox::game
