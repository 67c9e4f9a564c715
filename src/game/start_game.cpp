/*
 * Runs the program's opening in a fixed order: clear the start-up screen, hide the key legend, set
 * screen mode, full screen and font, then clear the variables and set the text-screen constants,
 * before handing control to the game flow at the title stage. Each step ends with Done on its own
 * statement number from kOpening, so the statement check runs between steps.
 */
#include "game/start_game.h"

#include "display/presentation.h"
#include "game/game_flow.h"
#include "game/colors.h"
#include "game/game_state.h"
#include "game/statements.h"
#include "screen/screen_mode.h"
#include "screen/text_output.h"

namespace terrivox {

using namespace game;

namespace {

struct OpeningStatements {
  Statement clearStartupScreen, hideKeyLegend, screenMode, fullScreen, font, clearVariables, constants;
};
// Fields take numbers in the order they are listed, from the block's start plus one:
// clearStartupScreen is 101, and so on up to constants at 107.
constexpr auto kOpening = NumberStatements(kStartGameStatements, [](StatementNumbers& n) {
  return OpeningStatements{.clearStartupScreen = n.Next(),
                           .hideKeyLegend = n.Next(),
                           .screenMode = n.Next(),
                           .fullScreen = n.Next(),
                           .font = n.Next(),
                           .clearVariables = n.Next(),
                           .constants = n.Next()};
});

}  // namespace

void OpenGameScreen() {
  ClearScreen(0, 0, 0);
  Done(kOpening.clearStartupScreen);
  HideKeyLegend();
  Done(kOpening.hideKeyLegend);
  SetScreenMode(7, 0, 0, kModeGiven);
  Done(kOpening.screenMode);
  SetFullScreen(3, 0);
  Done(kOpening.fullScreen);
  SetFont(8, 0, kFontGiven);
  Done(kOpening.font);
}

void OpenGame() {
  OpenGameScreen();
  // The constants are set after ClearVariables, so the clearing cannot undo them.
  ClearVariables();
  Done(kOpening.clearVariables);
  GameState& g = Game();
  g.screenMaxX = 319;
  g.screenMaxY = 199;
  g.frameColor = 22;
  g.redColor = kRedColor;
  g.promptFrameColor = 12;
  g.greenColor = kGreenColor;
  g.fieldOffsetX = 0;
  g.fieldOffsetY = 0;
  // All eight assignments share statement 107, so the check runs once after the whole group.
  Done(kOpening.constants);
}

void StartGame() {
  OpenGame();
  RunGame({Stage::Title});
}

}  // namespace terrivox
