// KeyLoop: one keystroke of a turn. The edge tests come first, then the
// viewer toggle, the pen-down step, the pen-up moves, painting, quitting,
// the end of the turn and the pen.

#include "game/cursor_moves.h"
#include "game/field_rules.h"
#include "game/game_drawing.h"
#include "game/game_flow.h"
#include "game/game_keys.h"
#include "game/game_state.h"
#include "game/game_tones.h"
#include "game/help_viewer.h"
#include "game/paint_request.h"
#include "game/statements.h"

namespace terrivox::game {

namespace {

// The statements stand in the order of the loop's steps. Steps 5, 8 and 9
// (the pen-down step, "Q" and "^") only jump and end no statement: their
// numbers, 1505, 1508 and 1509, stay unused.
struct KeyLoopStatements {
  Statement refreshViewer, readKey, jumpToEdge, edgeTone, move, paint, switchPen, penTone;
};
constexpr auto kKeyLoop = NumberStatements(kKeyLoopStatements, [](StatementNumbers& n) {
  return KeyLoopStatements{.refreshViewer = n.Next(),
                           .readKey = n.Next(),
                           .jumpToEdge = n.Next(),
                           .edgeTone = n.Next(),
                           .move = n.SkipTo(6).Next(),
                           .paint = n.Next(),
                           .switchPen = n.SkipTo(10).Next(),
                           .penTone = n.Next()};
});

void EdgeTone() { Tone(300, 3); }
void PenTone() { Tone(1450, 1); }

// The edge tests (field_rules.h). A refused key plays the edge tone; a
// refused quick move also jumps the cursor to the edge (erase, set, draw).
// Answers true when the key was refused.
bool RefusedAtEdge(int side, const std::string& key) {
  GameState& g = Game();
  SideState& mover = g.sides[side];
  const EdgeVerdict edge =
      EdgeTest(KeyCharacter(key), mover.cursorX, mover.cursorY, g.fieldOffsetX, g.fieldOffsetY);
  if (!edge.refused) return false;
  if (edge.jumpAxis != EdgeAxis::None) {
    ToggleCursor(side);
    (edge.jumpAxis == EdgeAxis::X ? mover.cursorX : mover.cursorY) = edge.jumpTo;
    ToggleCursor(side);
    Done(kKeyLoop.jumpToEdge);
  }
  EdgeTone();
  Done(kKeyLoop.edgeTone);
  return true;
}

}  // namespace

Jump KeyLoop(int side) {
  GameState& g = Game();
  SideState& mover = g.sides[side];
  const Jump again{Stage::KeyLoop, side};
  if (g.helpViewerOn != 0) RefreshHelpViewer(side);
  Done(kKeyLoop.refreshViewer);
  mover.lastKey = ReadOneKey();
  Done(kKeyLoop.readKey);
  const std::string& key = mover.lastKey;
  if (RefusedAtEdge(side, key)) return again;
  if (IsLetterKey(key, 'H')) {
    ToggleHelpViewer();
    return again;
  }
  if (mover.PenDown() && KeyCharacter(key) != ' ') return {Stage::DrawStep, side};
  CursorMove move;
  if (MoveOfKey(KeyCharacter(key), &move)) {
    ToggleCursor(side);
    mover.cursorX += move.dx;
    mover.cursorY += move.dy;
    ToggleCursor(side);
    Done(kKeyLoop.move);
    return again;
  }
  if (IsLetterKey(key, 'P')) {
    RequestPaint(side);
    Done(kKeyLoop.paint);
    return again;
  }
  if (IsLetterKey(key, 'Q')) return {Stage::AskPlayAgain};
  if (KeyCharacter(key) == '^') return {Stage::EndTurn, side};
  if (KeyCharacter(key) == ' ') {
    mover.penOn = mover.penOn == 0 ? 1 : 0;
    PutExclusiveOr(67, PenBarY(side), PenBarBlock(side));
    Done(kKeyLoop.switchPen);
    PenTone();
    Done(kKeyLoop.penTone);
  }
  return again;
}

}  // namespace terrivox::game
