#pragma once
// The set-up of a battle and the pieces it is made of, for the routine and
// for tests that build a battle's blocks on a page of their own.

namespace terrivox::game {

// The viewer cells, the viewer frame and the blank viewer, drawn on the
// cleared page and copied into their arrays.
void BuildBlocks();
// The two cursors, the panel icons, pen bars and turn markers.
void BuildPanelBlocks();
// The board frame, the divider and the panel labels.
void DrawBoard();

// SetSegment(0), then the keyboard buffer's head = its tail: every key typed
// ahead is discarded.
void FlushTypeAhead();

}  // namespace terrivox::game
