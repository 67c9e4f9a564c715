#include "game/start_game.h"

#include "display/presentation.h"
#include "game/game_flow.h"
#include "game/game_state.h"
#include "game/game_view.h"
#include "game/statements.h"
#include "screen/screen_mode.h"
#include "screen/text_output.h"

namespace terrivox {

using namespace game;

void OpenGameScreen() {
  ClearScreen(0, 0, 0);
  Done(kStartGameStatements + 1);
  HideKeyLegend();
  Done(kStartGameStatements + 2);
  SetScreenMode(7, 0, 0, kModeGiven);
  Done(kStartGameStatements + 3);
  SetFullScreen(3, 0);
  Done(kStartGameStatements + 4);
  SetFont(8, 0, kFontGiven);
  Done(kStartGameStatements + 5);
}

void StartGame() {
  OpenGameScreen();
  ClearVariables();
  Done(kStartGameStatements + 6);
  GameState& g = Game();
  g.screenMaxX = 319;
  g.screenMaxY = 199;
  g.frameColor = 22;
  g.redColor = 4;
  g.promptFrameColor = 12;
  g.greenColor = 2;
  g.fieldOffsetX = 0;
  g.fieldOffsetY = 0;
  Done(kStartGameStatements + 7);
  RunGame({Stage::Title});
}

namespace game {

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
  return {Stage::Title};
}

void RunGame(Jump from) {
  for (Jump jump = from;;) {
    PublishStage(jump);
    jump = RunStage(jump);
  }
}

}  // namespace game
}  // namespace terrivox
