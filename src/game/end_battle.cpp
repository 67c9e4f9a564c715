// The end of a battle: a short message with the winner's cursor shape, then
// the play-again question.

#include "game/game_drawing.h"
#include "game/game_flow.h"
#include "game/game_keys.h"
#include "game/game_state.h"
#include "game/game_tones.h"
#include "game/statements.h"

namespace terrivox::game {

namespace {

// Fields take their statement numbers from n.Next() in declaration order, matching the order of
// the Done calls in EndBattle.
struct EndBattleStatements {
  Statement pause, message, winnerShape, clearAbove, clearBelow, clearUnder, gameOver, gameOverPause, flush,
      readKey;
};
constexpr auto kEndBattle = NumberStatements(kEndBattleStatements, [](StatementNumbers& n) {
  return EndBattleStatements{.pause = n.Next(),
                             .message = n.Next(),
                             .winnerShape = n.Next(),
                             .clearAbove = n.Next(),
                             .clearBelow = n.Next(),
                             .clearUnder = n.Next(),
                             .gameOver = n.Next(),
                             .gameOverPause = n.Next(),
                             .flush = n.Next(),
                             .readKey = n.Next()};
});

}  // namespace

// Each step reports its own statement number through Done in the fixed order of kEndBattle, and
// the function returns AskPlayAgain on every path.
Jump EndBattle() {
  GameState& g = Game();
  Tone(0, 60);
  Done(kEndBattle.pause);
  PrintAt(9, 16, "Battle ends,   Wins.");
  Done(kEndBattle.message);
  // The winner's cursor shape stands in the three-space gap of the line.
  PutExclusiveOr(223, 64, CursorBlock(g.Winner().value_or(kRed)));
  Done(kEndBattle.winnerShape);
  // The twenty spaces match the twenty characters of the message, blanking rows 8, 10 and 11 from
  // column 16 while row 9 keeps the message and winner shape.
  PrintAt(8, 16, "                    ");
  Done(kEndBattle.clearAbove);
  PrintAt(10, 16, "                    ");
  Done(kEndBattle.clearBelow);
  PrintAt(11, 16, "                    ");
  Done(kEndBattle.clearUnder);
  // "Game over" is printed on row 10, which was blanked just before.
  PrintAt(10, 16, "Game over");
  Done(kEndBattle.gameOver);
  Tone(0, 100);
  Done(kEndBattle.gameOverPause);
  FlushTypeAhead();
  Done(kEndBattle.flush);
  ReadOneKey();  // any key
  Done(kEndBattle.readKey);
  return {Stage::AskPlayAgain};
}

}  // namespace terrivox::game
