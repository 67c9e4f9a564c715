// KeyLoop: one keystroke of a turn. The edge tests come first, then the
// viewer toggle, the pen-down step, the pen-up moves, painting, quitting,
// the end of the turn and the pen.

#include "game/cursor_moves.h"
#include "game/game_drawing.h"
#include "game/game_flow.h"
#include "game/game_state.h"
#include "game/help_viewer.h"
#include "game/paint_request.h"
#include "game/statements.h"

namespace terrivox::game {

namespace {

void EdgeTone() { Tone(300, 3); }
void PenTone() { Tone(1450, 1); }

bool IsOneOf(const std::string& key, std::string_view keys) {
  const char k = KeyCharacter(key);
  return k != '\0' && keys.find(k) != std::string_view::npos;
}

// The edge tests in their order. A refused key plays the edge tone; a
// refused quick move also jumps the cursor to the edge (erase, set, draw).
// Answers true when the key was refused.
bool RefusedAtEdge(int side, const std::string& key) {
  GameState& g = Game();
  SideState& mover = g.sides[side];
  const float x = mover.cursorX;
  const float y = mover.cursorY;
  float* jumpAxis = nullptr;
  float jumpTo = 0;
  bool refused = false;
  if (IsOneOf(key, "471") && x < 2) {
    refused = true;
  } else if (IsLetterKey(key, 'L') && x < 12) {
    refused = true, jumpAxis = &mover.cursorX, jumpTo = 1;
  } else if (IsOneOf(key, "693") && x > g.fieldOffsetX + 311) {
    refused = true;
  } else if (IsLetterKey(key, 'R') && x > g.fieldOffsetX + 301) {
    refused = true, jumpAxis = &mover.cursorX, jumpTo = g.fieldOffsetX + 312;
  } else if (IsOneOf(key, "879") && y < 32) {
    refused = true;
  } else if (IsLetterKey(key, 'U') && y < 45) {
    refused = true, jumpAxis = &mover.cursorY, jumpTo = 31;
  } else if (IsOneOf(key, "213") && y > g.fieldOffsetY + 191) {
    refused = true;
  } else if (IsLetterKey(key, 'D') && y > g.fieldOffsetY + 180) {
    refused = true, jumpAxis = &mover.cursorY, jumpTo = g.fieldOffsetY + 192;
  }
  if (!refused) return false;
  if (jumpAxis != nullptr) {
    ToggleCursor(side);
    *jumpAxis = jumpTo;
    ToggleCursor(side);
    Done(kKeyLoopStatements + 3);
  }
  EdgeTone();
  Done(kKeyLoopStatements + 4);
  return true;
}

}  // namespace

Jump KeyLoop(int side) {
  constexpr std::uint32_t s = kKeyLoopStatements;
  GameState& g = Game();
  SideState& mover = g.sides[side];
  const Jump again{Stage::KeyLoop, side};
  if (g.helpViewerOn != 0) RefreshHelpViewer(side);
  Done(s + 1);
  mover.lastKey = ReadOneKey();
  Done(s + 2);
  const std::string& key = mover.lastKey;
  if (RefusedAtEdge(side, key)) return again;
  if (IsLetterKey(key, 'H')) {
    ToggleHelpViewer();
    return again;
  }
  if (mover.penOn == 1 && KeyCharacter(key) != ' ') return {Stage::DrawStep, side};
  CursorMove move;
  if (MoveOfKey(KeyCharacter(key), &move)) {
    ToggleCursor(side);
    mover.cursorX += move.dx;
    mover.cursorY += move.dy;
    ToggleCursor(side);
    Done(s + 6);
    return again;
  }
  if (IsLetterKey(key, 'P')) {
    RequestPaint(side);
    Done(s + 7);
    return again;
  }
  if (IsLetterKey(key, 'Q')) return {Stage::AskPlayAgain};
  if (KeyCharacter(key) == '^') return {Stage::EndTurn, side};
  if (KeyCharacter(key) == ' ') {
    mover.penOn = mover.penOn == 0 ? 1 : 0;
    PutExclusiveOr(67, PenBarY(side), PenBarBlock(side));
    Done(s + 10);
    PenTone();
    Done(s + 11);
  }
  return again;
}

}  // namespace terrivox::game
