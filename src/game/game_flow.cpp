/*
 * Runs the game as a chain of stages: RunStage calls the stage function that a jump names, and
 * RunGame feeds each answered jump back in, publishing it first.
 */
#include "game/game_flow.h"

#include "game/game_view.h"

namespace terrivox::game {

Jump RunStage(Jump jump) {
  switch (jump.stage) {
    case Stage::Title: return ShowTitle();
    case Stage::AskInstructions: return AskInstructions();
    case Stage::Instructions: return ShowInstructions();
    case Stage::SetUpBattle: return SetUpBattle();
    case Stage::StartTurn: return StartTurn(jump.side);
    case Stage::ShowFuel: return ShowFuel(jump.side);
    case Stage::KeyLoop: return KeyLoop(jump.side);
    case Stage::DrawStep: return DrawStep(jump.side);
    case Stage::EndTurn: return EndTurn(jump.side);
    case Stage::EndBattle: return EndBattle();
    case Stage::AskPlayAgain: return AskPlayAgain();
  }
  // Reached only for a value outside the enumeration, and then play restarts at the title page.
  return {Stage::Title};
}

void RunGame(Jump from) {
  for (Jump jump = from;;) {
    // Publishing comes first, so a reader sees this stage while it waits for a key.
    PublishStage(jump);
    jump = RunStage(jump);
  }
}

}  // namespace terrivox::game
