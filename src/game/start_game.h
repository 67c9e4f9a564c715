#pragma once
// The game routine's entry on the program thread.

namespace terrivox {

// The program's opening steps: leave the start-up text screen for the
// 320 × 200, 16-colour page in full screen with square pixels and the 8 × 8
// font (statements 1 to 5).
void OpenGameScreen();

// The opening, then the game.
void StartGame();

}  // namespace terrivox
