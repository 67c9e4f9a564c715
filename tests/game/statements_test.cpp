// The game runs the statement check after its statements: a pause and a
// runtime error reach it in the middle of a turn, and the error dialog
// names the game statement by its stable number.

#include <gtest/gtest.h>

#include "display/key_codes.h"
#include "display/key_down_up.h"
#include "frame/run_state.h"
#include "frame/runtime_errors.h"
#include "game/game_driver.h"
#include "game/game_state.h"

namespace terrivox::game_test {
namespace {

using game::Game;
using game::kGreen;

void Tap(KeyCode code) {
  KeyDown(code);
  KeyUp(code);
}

// "6" and then Pause arrive together: the game reads the "6" and holds at
// the end of that statement, before the cursor moves; any key resumes it
// (and does nothing else), and the move is made.
TEST(GameStatements, PauseHoldsTheGameInTheMiddleOfAKey) {
  GameDriver driver;
  ASSERT_EQ(driver.StartBattle(kGreen), Halt::AwaitingKey);
  Tap('6');
  Tap(kKeyPause);
  // While paused the statement check looks for a key every 10 ms, and each
  // look hands control back here: the game holds, however often it looks.
  for (int look = 0; look < 50; ++look) {
    ASSERT_EQ(driver.machine().ResumeUntilHalt(), Halt::AwaitingKey);
    ASSERT_NE(Suspended.load(), 0) << "look " << look;
    ASSERT_EQ(Game().sides[kGreen].cursorX, 39) << "the cursor moved during the pause";
  }
  EXPECT_EQ(PatternAt(39, 112, 7, 7, 6), kCrossShape) << "the cursor has not moved yet";
  Tap('x');
  ASSERT_EQ(driver.machine().ResumeUntilHalt(), Halt::AwaitingKey);
  EXPECT_EQ(Game().sides[kGreen].cursorX, 40);
  EXPECT_EQ(PatternAt(40, 112, 7, 7, 6), kCrossShape);
  EXPECT_EQ(Suspended.load(), 0);
}

// An error raised inside EndTurn's first statement (its turn tone) is shown
// at the end of that statement: "Line: 1401", the first statement of
// EndTurn. Yes goes on with the turn's end; No ends the program.
TEST(GameStatements, RuntimeErrorInTheMiddleOfATurnNamesItsStatement) {
  for (DialogAnswer answer : {DialogAnswer::Yes, DialogAnswer::No}) {
    SCOPED_TRACE(answer == DialogAnswer::Yes ? "Yes" : "No");
    GameDriver driver;
    ASSERT_EQ(driver.StartBattle(kGreen), Halt::AwaitingKey);
    driver.platform().ScriptAnswer(answer);
    bool raised = false;
    driver.probe().onTone = [&raised](const RecordedTone& tone) {
      if (!raised && tone == kTurnTone) {
        raised = true;
        RaiseError(kIllegalFunctionCall);
      }
    };
    const Halt halt = driver.Type("^");
    const auto dialogs = driver.platform().Dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].caption, "Unhandled Error #5");
    EXPECT_EQ(dialogs[0].text, "Line: 1401 (in main module)\nIllegal function call\nContinue?");
    if (answer == DialogAnswer::Yes) {
      ASSERT_EQ(halt, Halt::AwaitingKey);
      EXPECT_EQ(Game().turnNumber, 3) << "Red's turn has begun";
      EXPECT_EQ(TextAt(2, 17, 6), "   0.0");
    } else {
      EXPECT_EQ(halt, Halt::Parked);
      EXPECT_EQ(EndRequested.load(), 1);
    }
  }
}

}  // namespace
}  // namespace terrivox::game_test
