#pragma once
// The set-up of a battle (SetUpBattle, a stage of game_flow.h) and the
// panel blocks it builds, which the icon tool builds as well.

namespace terrivox::game {

// The two cursors, the panel icons, pen bars and turn markers, drawn on the
// page and copied into their arrays.
void BuildPanelBlocks();

}  // namespace terrivox::game
