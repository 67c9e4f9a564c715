/*
 * Turns a key into a cursor offset: keypad digits give one-pixel steps in eight directions,
 * quick-move letters give ten-pixel steps, and IsStepDigit picks the eight digits a pen-down step
 * accepts.
 */
#include "game/cursor_moves.h"

namespace terrivox::game {

// Any other key, '5' included, returns false and leaves *move unchanged, so callers must test the
// result first.
bool MoveOfKey(char key, CursorMove* move) {
  switch (key) {
    case '4': *move = {-1, 0}; return true;
    case '6': *move = {1, 0}; return true;
    case '8': *move = {0, -1}; return true;
    case '2': *move = {0, 1}; return true;
    case '7': *move = {-1, -1}; return true;
    case '9': *move = {1, -1}; return true;
    case '1': *move = {-1, 1}; return true;
    case '3': *move = {1, 1}; return true;
    case 'L':
    case 'l': *move = {-10, 0}; return true;
    case 'R':
    case 'r': *move = {10, 0}; return true;
    case 'U':
    case 'u': *move = {0, -10}; return true;
    case 'D':
    case 'd': *move = {0, 10}; return true;
    default: return false;
  }
}

bool IsStepDigit(char key) { return key >= '1' && key <= '9' && key != '5'; }

}  // namespace terrivox::game
