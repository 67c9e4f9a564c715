#pragma once
// "P": fills the region around the cursor with the side's colour when the
// cursor's centre lies inside a closed outline of that colour.

namespace terrivox::game {

// Refuses with a low tone when the centre is on the side's colour or the
// outline walk does not come back to its start after four net right turns.
// The cursor is drawn again in every outcome.
void RequestPaint(int side);

// Searches downward (sliding up-right along the side's colour) for the
// outline pixel the walk starts from: at most 200 passes.
void FindWalkStart(float colour);

// Walks along the outline with it on the left-hand side, counting turns;
// answers true when the walk came back to its start (false when it gave up
// after `walkStepLimit` passes).
bool WalkOutline(float colour);

}  // namespace terrivox::game
