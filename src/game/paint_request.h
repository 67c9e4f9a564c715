#pragma once
// "P": fills the region around the cursor with the side's colour when the
// cursor's centre lies inside a closed outline of that colour.

namespace terrivox::game {

// Refuses with a low tone when the centre is on the side's colour or the
// outline walk does not come back to its start after four net right turns.
// The cursor is drawn again in every outcome.
void RequestPaint(int side);

}  // namespace terrivox::game
