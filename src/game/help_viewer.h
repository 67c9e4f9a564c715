#pragma once
// The close-up viewer in the panel: the 7 × 7 pixels around the moving
// side's cursor, each shown as a 3 × 3 cell, at x 32 to 60, y 1 to 29.

namespace terrivox::game {

// "H": shows the viewer's frame, or blacks out the viewer area.
void ToggleHelpViewer();

// Samples the pixels under the cursor (with the cursor lifted off them),
// draws the cells, and discards keys typed meanwhile.
void RefreshHelpViewer(int side);

}  // namespace terrivox::game
