/*
 * Draws a magnified close-up of the 7 × 7 pixels under the moving side's cursor. ToggleHelpViewer
 * flips helpViewerOn and either draws the frame or blanks the viewer area. RefreshHelpViewer runs
 * while the flag is set: it lifts the cursor, samples the pixels into viewerSamples, puts the
 * cursor back, then paints one cell for each sample.
 */
#include "game/help_viewer.h"

#include "game/game_drawing.h"
#include "game/game_keys.h"
#include "game/colors.h"
#include "game/game_state.h"
#include "game/statements.h"

namespace terrivox::game {

namespace {

// The toggle and the refresh share one block.
struct ViewerStatements {
  Statement toggle, lift, sample, drop, cell, flush;
};
constexpr auto kViewer = NumberStatements(kHelpViewerStatements, [](StatementNumbers& n) {
  return ViewerStatements{.toggle = n.Next(),
                          .lift = n.Next(),
                          .sample = n.Next(),
                          .drop = n.Next(),
                          .cell = n.Next(),
                          .flush = n.Next()};
});

}  // namespace

void ToggleHelpViewer() {
  GameState& g = Game();
  if (g.helpViewerOn == 0) {
    g.helpViewerOn = 1;
    PutExclusiveOr(32, 1, Slice(g.viewerFrame));
  } else {
    g.helpViewerOn = 0;
    PutCopy(32, 1, Slice(g.viewerBlank));
  }
  Done(kViewer.toggle);
}

void RefreshHelpViewer(int side) {
  GameState& g = Game();
  const SideState& mover = g.sides[side];
  // With the cursor toggled off first, the samples read the field under it and not the cursor's
  // own pixels.
  ToggleCursor(side);
  Done(kViewer.lift);
  int n = 0;
  // The rows are read in order and fill indexes 1 to 49, so index 0 stays unused.
  for (float y = mover.cursorY; y <= mover.cursorY + 6; ++y) {
    for (float x = mover.cursorX; x <= mover.cursorX + 6; ++x) {
      g.viewerSamples[++n] = PixelAt(x, y);
      Done(kViewer.sample);
    }
  }
  ToggleCursor(side);
  Done(kViewer.drop);
  n = 0;
  for (int j = 0; j <= 6; ++j) {
    for (int i = 0; i <= 6; ++i) {
      const float sample = g.viewerSamples[++n];
      // Cells step 4 pixels apart: sample i = 2, j = 1 lands at (41, 6).
      const float cellX = static_cast<float>(33 + 4 * i);
      const float cellY = static_cast<float>(2 + 4 * j);
      // A sample in none of the three colours leaves its cell as it was.
      if (sample == kGreenColor) PutCopy(cellX, cellY, Slice(g.greenCell));
      if (sample == kBlackColor) PutCopy(cellX, cellY, Slice(g.blackCell));
      if (sample == kRedColor) PutCopy(cellX, cellY, Slice(g.redCell));
      Done(kViewer.cell);
    }
  }
  // Keys pressed during the redraw are dropped, so the next KeyLoop read waits for a new key.
  FlushTypeAhead();
  Done(kViewer.flush);
}

}  // namespace terrivox::game
