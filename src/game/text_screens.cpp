// The text screens: the title page, the instructions question, the five
// instruction pages and the play-again question. Every answer is one
// keystroke; nothing is echoed.

#include "display/end_program.h"
#include "display/presentation.h"
#include "frame/exit_program.h"
#include "game/game_drawing.h"
#include "game/game_flow.h"
#include "game/game_keys.h"
#include "game/game_state.h"
#include "game/instruction_pages.h"
#include "game/statements.h"

namespace terrivox::game {

namespace {

// 210 to 219 are left unused: the version line has always been statement
// 220.
struct TitleStatements {
  Statement moveCursor;
  StatementRun lines;
  Statement version, author, credits, frame, readKey, clear, frameAgain;
};
constexpr auto kTitle = NumberStatements(kShowTitleStatements, [](StatementNumbers& n) {
  return TitleStatements{.moveCursor = n.Next(),
                         .lines = n.Run(kTitleLineCount),
                         .version = n.SkipTo(20).Next(),
                         .author = n.Next(),
                         .credits = n.Next(),
                         .frame = n.Next(),
                         .readKey = n.Next(),
                         .clear = n.Next(),
                         .frameAgain = n.Next()};
});

struct QuestionStatements {
  Statement question, frame, readKey;
};
constexpr auto kAskInstructions = NumberStatements(kAskInstructionsStatements, [](StatementNumbers& n) {
  return QuestionStatements{.question = n.Next(), .frame = n.Next(), .readKey = n.Next()};
});

// Every statement of the pages in the order they run: for each page its
// clear, frame and prints, page 2's move of the text cursor home and, on
// pages 1 to 4, the key that turns the page; then the answer, the clear,
// the move home and the frame. They come from the two blocks' numbers one
// after another.
constexpr StatementRun kInstructions = NumberStatements(
    kShowInstructionsStatements, [](StatementNumbers& n) { return n.Rest(); }, 2);

struct PlayAgainStatements {
  Statement clear, question, frame, readKey, clearForAnother, windowed, clearForTheEnd, clearVariables;
};
constexpr auto kPlayAgain = NumberStatements(kAskPlayAgainStatements, [](StatementNumbers& n) {
  return PlayAgainStatements{.clear = n.Next(),
                             .question = n.Next(),
                             .frame = n.Next(),
                             .readKey = n.Next(),
                             .clearForAnother = n.Next(),
                             .windowed = n.Next(),
                             .clearForTheEnd = n.Next(),
                             .clearVariables = n.Next()};
});

bool IsYes(const std::string& key) { return IsLetterKey(key, 'Y'); }

}  // namespace

Jump ShowTitle() {
  MoveTextCursor(8, 1);
  Done(kTitle.moveCursor);
  std::uint32_t line = 0;
  for (std::string_view text : TitleLines()) {
    PrintLine(text);
    Done(kTitle.lines[line++]);
  }
  PrintAt(20, 10, kVersionLine);
  Done(kTitle.version);
  // Row 24 is the text area's last: the line break scrolls the page up a row.
  PrintAt(24, 10, kAuthorLine);
  Done(kTitle.author);
  PrintAt(22, 10, kCreditsLine);
  Done(kTitle.credits);
  DrawPromptFrame();
  Done(kTitle.frame);
  const std::string key = ReadOneKey();
  Done(kTitle.readKey);
  if (IsLetterKey(key, 'Q')) EndProgram();
  ClearPage();
  Done(kTitle.clear);
  DrawPromptFrame();
  Done(kTitle.frameAgain);
  return {Stage::AskInstructions};
}

Jump AskInstructions() {
  PrintAt(10, 5, "Do you want instructions (Y or N)?");
  Done(kAskInstructions.question);
  DrawPromptFrame();
  Done(kAskInstructions.frame);
  const std::string key = ReadOneKey();
  Done(kAskInstructions.readKey);
  // The screen is left as it is: the battle's set-up clears it.
  return {IsYes(key) ? Stage::Instructions : Stage::SetUpBattle};
}

Jump ShowInstructions() {
  std::uint32_t n = 0;
  for (int page = 1; page <= kInstructionPages; ++page) {
    ClearPage();
    Done(kInstructions[n++]);
    DrawPromptFrame();
    Done(kInstructions[n++]);
    for (const PlacedLine& line : InstructionPage(page)) {
      PrintAt(line.row, line.column, line.text);
      Done(kInstructions[n++]);
    }
    if (page == 2) {
      MoveTextCursor(1, 1);
      Done(kInstructions[n++]);
    }
    if (page < kInstructionPages) {
      ReadOneKey();  // any key turns the page
      Done(kInstructions[n++]);
    }
  }
  const std::string key = ReadOneKey();
  Done(kInstructions[n++]);
  ClearPage();
  Done(kInstructions[n++]);
  MoveTextCursor(1, 1);
  Done(kInstructions[n++]);
  DrawPromptFrame();
  Done(kInstructions[n++]);
  return {IsYes(key) ? Stage::Instructions : Stage::SetUpBattle};
}

Jump AskPlayAgain() {
  ClearPage();
  Done(kPlayAgain.clear);
  PrintAt(13, 12, "PLAY AGAIN? (Y or N)");
  Done(kPlayAgain.question);
  DrawPromptFrame();
  Done(kPlayAgain.frame);
  const std::string key = ReadOneKey();
  Done(kPlayAgain.readKey);
  if (IsYes(key)) {
    // Nothing is reset: the next battle's set-up sets what it needs.
    ClearPage();
    Done(kPlayAgain.clearForAnother);
    return {Stage::AskInstructions};
  }
  SetFullScreen(1, 0);
  Done(kPlayAgain.windowed);
  ClearPage();
  Done(kPlayAgain.clearForTheEnd);
  ClearVariables();
  Done(kPlayAgain.clearVariables);
  ExitProgram();
}

}  // namespace terrivox::game
