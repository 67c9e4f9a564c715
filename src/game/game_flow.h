#pragma once
// The game routine as a chain of stages. Each stage runs to its end and
// names the stage to jump to; RunGame loops over them, so a battle of any
// length runs in constant stack. The moving side travels with the jump.

#include <cstdint>

namespace terrivox::game {

enum class Stage {
  Title,             // ShowTitle
  AskInstructions,   // AskInstructions
  Instructions,      // ShowInstructions
  SetUpBattle,       // SetUpBattle, then the first mover's StartTurn
  StartTurn,         // StartTurn(side)
  ShowFuel,          // ShowFuel(side)
  KeyLoop,           // one pass of KeyLoop(side)
  DrawStep,          // DrawStep(side, the side's last key)
  EndTurn,           // EndTurn(side)
  EndBattle,         // EndBattle
  AskPlayAgain,      // AskPlayAgain
};

struct Jump {
  Stage stage;
  int side = 0;  // the moving side, for the stages of a turn
};

// Runs the chain from a stage until the program ends. Never returns.
[[noreturn]] void RunGame(Jump from);

// One stage; answers the next.
Jump RunStage(Jump jump);

// --- The stages (each answers where the routine jumps next) ---
Jump ShowTitle();
Jump AskInstructions();
Jump ShowInstructions();
Jump AskPlayAgain();
Jump SetUpBattle();
Jump StartTurn(int side);
Jump ShowFuel(int side);
Jump KeyLoop(int side);
Jump DrawStep(int side);
Jump EndTurn(int side);
Jump EndBattle();

}  // namespace terrivox::game
