// The game runs the statement check after its statements: a pause and a
// runtime error reach it in the middle of a turn, and the error dialog
// names the game statement by its stable number.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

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

// --- The numbers the error dialog shows for key statements ---

// Where an error is raised: in the key read (the key arrives with Pause, so
// the game holds at the end of the read's statement and the error is raised
// there), or at the first tone of the kind.
struct StatementCase {
  const char* statement;
  std::function<Halt(GameDriver&)> reach;  // the key wait before it
  std::string keys;                        // typed into the statement
  std::optional<RecordedTone> tone;        // none: the last key's read
  const char* line;
};

Halt AtBattle(GameDriver& driver) { return driver.StartBattle(kGreen); }

const StatementCase kStatementCases[] = {
    {"ShowTitle's key read", [](GameDriver& d) { return d.Start(); }, " ", std::nullopt, "224"},
    {"AskInstructions' key read",
     [](GameDriver& d) { return d.Start() == Halt::AwaitingKey ? d.Type(" ") : Halt::Running; }, "n", std::nullopt,
     "303"},
    {"the answer read after the instruction pages",
     [](GameDriver& d) { return d.Start() == Halt::AwaitingKey ? d.Type(" yxxxx") : Halt::Running; }, "n",
     std::nullopt, "501"},
    {"KeyLoop's key read", AtBattle, "6", std::nullopt, "1502"},
    {"KeyLoop's edge tone",
     [](GameDriver& d) {
       const Halt halt = AtBattle(d);
       PlaceCursor(kGreen, 1, 100);
       return halt;
     },
     "4", kEdgeTone, "1504"},
    {"KeyLoop's pen tone", AtBattle, " ", kPenTone, "1511"},
    {"StartTurn's turn tone", AtBattle, "^", kTurnTone, "1208"},
    {"RequestPaint's refusal tone", AtBattle, "p", kRefuseTone, "1809"},
    {"EndBattle's key read",
     [](GameDriver& d) {
       if (AtBattle(d) != Halt::AwaitingKey) return Halt::Running;
       WithCursorLifted(kGreen, [] {
         PlotSamplingPoints(0, 2326, 2);
         PlotSamplingPoints(2326, 775, 4);
       });
       return d.Type("^^");
     },
     "x", std::nullopt, "2310"},
    {"the play-again question's key read",
     [](GameDriver& d) { return AtBattle(d) == Halt::AwaitingKey ? d.Type("q") : Halt::Running; }, "y",
     std::nullopt, "604"},
};

TEST(GameStatements, KeyStatementsKeepTheirNumbers) {
  for (const StatementCase& c : kStatementCases) {
    SCOPED_TRACE(c.statement);
    GameDriver driver;
    ASSERT_EQ(c.reach(driver), Halt::AwaitingKey);
    bool raised = false;
    if (c.tone) {
      // StartTurn's tone is the second turn tone after "^" (EndTurn's is the first).
      int toSkip = *c.tone == kTurnTone ? 1 : 0;
      driver.probe().onTone = [&](const RecordedTone& tone) {
        if (raised || !(tone == *c.tone)) return;
        if (toSkip-- > 0) return;
        raised = true;
        RaiseError(kIllegalFunctionCall);
      };
      ASSERT_EQ(driver.Type(c.keys), Halt::AwaitingKey);
    } else {
      driver.probe().onKeyWait = [&raised] {
        if (!raised && Suspended.load() != 0) {
          raised = true;
          RaiseError(kIllegalFunctionCall);
        }
      };
      for (char key : c.keys) Tap(static_cast<unsigned char>(key));
      Tap(kKeyPause);
      ASSERT_EQ(driver.machine().ResumeUntilHalt(), Halt::AwaitingKey);
      ASSERT_TRUE(raised) << "the game did not hold at the end of the key's statement";
      Tap('x');  // ends the pause; the dialog follows
      ASSERT_EQ(driver.machine().ResumeUntilHalt(), Halt::AwaitingKey);
    }
    driver.probe().onTone = nullptr;
    driver.probe().onKeyWait = nullptr;
    const auto dialogs = driver.platform().Dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].text,
              std::string("Line: ") + c.line + " (in main module)\nIllegal function call\nContinue?");
  }
}

}  // namespace
}  // namespace terrivox::game_test
