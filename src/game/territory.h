#pragma once
// The territory count at every turn start and the victory tests.

namespace terrivox::game {

// Samples the 3876-point grid (x 10 to 310 step 4, y 40 to 190 step 3) and
// sets both sides' territory percentages.
void CountTerritory();

// The side whose turn begins wins when the field is filled beyond 40, 75,
// 85 or 95 percent and it leads by more than a factor of 40, 1.5 or 1.2, or
// at all. Sets `winner` and answers true on a win.
bool CheckVictory(int side);

}  // namespace terrivox::game
