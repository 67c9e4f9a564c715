// The text screens: the title page, the instructions question, the five
// instruction pages and the play-again question. Every answer is one
// keystroke; nothing is echoed.

#include "display/end_program.h"
#include "display/presentation.h"
#include "frame/exit_program.h"
#include "game/game_drawing.h"
#include "game/game_flow.h"
#include "game/game_state.h"
#include "game/instruction_pages.h"
#include "game/statements.h"

namespace terrivox::game {

namespace {
bool IsYes(const std::string& key) { return IsLetterKey(key, 'Y'); }
}  // namespace

Jump ShowTitle() {
  constexpr std::uint32_t s = kShowTitleStatements;
  MoveTextCursor(8, 1);
  Done(s + 1);
  std::uint32_t n = s + 1;
  for (std::string_view line : TitleLines()) {
    PrintLine(line);
    Done(++n);
  }
  PrintAt(20, 10, kVersionLine);
  Done(s + 20);
  // Row 24 is the text area's last: the line break scrolls the page up a row.
  PrintAt(24, 10, kAuthorLine);
  Done(s + 21);
  PrintAt(22, 10, kCreditsLine);
  Done(s + 22);
  DrawPromptFrame();
  Done(s + 23);
  const std::string key = ReadOneKey();
  Done(s + 24);
  if (IsLetterKey(key, 'Q')) EndProgram();
  ClearPage();
  Done(s + 25);
  DrawPromptFrame();
  Done(s + 26);
  return {Stage::AskInstructions};
}

Jump AskInstructions() {
  constexpr std::uint32_t s = kAskInstructionsStatements;
  PrintAt(10, 5, "Do you want instructions (Y or N)?");
  Done(s + 1);
  DrawPromptFrame();
  Done(s + 2);
  const std::string key = ReadOneKey();
  Done(s + 3);
  // The screen is left as it is: the battle's set-up clears it.
  return {IsYes(key) ? Stage::Instructions : Stage::SetUpBattle};
}

Jump ShowInstructions() {
  std::uint32_t n = kShowInstructionsStatements;
  for (int page = 1; page <= kInstructionPages; ++page) {
    ClearPage();
    Done(++n);
    DrawPromptFrame();
    Done(++n);
    for (const PlacedLine& line : InstructionPage(page)) {
      PrintAt(line.row, line.column, line.text);
      Done(++n);
    }
    if (page == 2) {
      MoveTextCursor(1, 1);
      Done(++n);
    }
    if (page < kInstructionPages) {
      ReadOneKey();  // any key turns the page
      Done(++n);
    }
  }
  const std::string key = ReadOneKey();
  Done(++n);
  ClearPage();
  Done(++n);
  MoveTextCursor(1, 1);
  Done(++n);
  DrawPromptFrame();
  Done(++n);
  return {IsYes(key) ? Stage::Instructions : Stage::SetUpBattle};
}

Jump AskPlayAgain() {
  constexpr std::uint32_t s = kAskPlayAgainStatements;
  ClearPage();
  Done(s + 1);
  PrintAt(13, 12, "PLAY AGAIN? (Y or N)");
  Done(s + 2);
  DrawPromptFrame();
  Done(s + 3);
  const std::string key = ReadOneKey();
  Done(s + 4);
  if (IsYes(key)) {
    // Nothing is reset: the next battle's set-up sets what it needs.
    ClearPage();
    Done(s + 5);
    return {Stage::AskInstructions};
  }
  SetFullScreen(1, 0);
  Done(s + 6);
  ClearPage();
  Done(s + 7);
  ClearVariables();
  Done(s + 8);
  ExitProgram();
}

}  // namespace terrivox::game
