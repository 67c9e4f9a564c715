#include "game/start_game.h"

#include "display/presentation.h"
#include "frame/program_end.h"
#include "frame/statement_check.h"
#include "screen/screen_mode.h"
#include "screen/text_output.h"

namespace terrivox {

void OpenGameScreen() {
  ClearScreen(0, 0, 0);
  EndOfStatement(1);
  HideKeyLegend();
  EndOfStatement(2);
  SetScreenMode(7, 0, 0, kModeGiven);
  EndOfStatement(3);
  SetFullScreen(3, 0);
  EndOfStatement(4);
  SetFont(8, 0, 1);
  EndOfStatement(5);
}

void StartGame() {
  OpenGameScreen();
  // The title page and the battles follow here once they exist; until then
  // the program ends with its closing prompt.
  EndProgram();
}

}  // namespace terrivox
