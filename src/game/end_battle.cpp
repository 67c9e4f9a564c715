// The end of a battle: a short message with the winner's cursor shape, then
// the play-again question.

#include "game/battle_setup.h"
#include "game/game_drawing.h"
#include "game/game_flow.h"
#include "game/game_state.h"
#include "game/statements.h"

namespace terrivox::game {

Jump EndBattle() {
  constexpr std::uint32_t s = kEndBattleStatements;
  GameState& g = Game();
  Tone(0, 60);
  Done(s + 1);
  PrintAt(9, 16, "Battle ends,   Wins.");
  Done(s + 2);
  // The winner's cursor shape stands in the three-space gap of the line.
  PutExclusiveOr(223, 64, CursorBlock(g.winner == 1 ? kGreen : kRed));
  Done(s + 3);
  PrintAt(8, 16, "                    ");
  Done(s + 4);
  PrintAt(10, 16, "                    ");
  Done(s + 5);
  PrintAt(11, 16, "                    ");
  Done(s + 6);
  PrintAt(10, 16, "Game over");
  Done(s + 7);
  Tone(0, 100);
  Done(s + 8);
  FlushTypeAhead();
  Done(s + 9);
  ReadOneKey();  // any key
  Done(s + 10);
  return {Stage::AskPlayAgain};
}

}  // namespace terrivox::game
