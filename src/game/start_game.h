#pragma once
// The game routine's entry on the program thread.

namespace terrivox {

// The program's opening steps: leave the start-up text screen for the
// 320 × 200, 16-colour page in full screen with square pixels and the 8 × 8
// font.
void OpenGameScreen();

// OpenGameScreen, then every variable cleared and the constants of the text
// screens set: what comes before the title page.
void OpenGame();

// The opening, then the title page and everything after it (game_flow.h).
// Ends only with the program.
[[noreturn]] void StartGame();

}  // namespace terrivox
