#pragma once
// The moves of the keys of a turn: the keypad digits move by one pixel in
// eight directions, the letters L, R, U and D (either case) by ten.

namespace terrivox::game {

struct CursorMove {
  float dx = 0;
  float dy = 0;
  bool diagonal() const { return dx != 0 && dy != 0; }
};

// The move of a key, or false when the key moves nothing.
bool MoveOfKey(char key, CursorMove* move);

// The key is one of the eight digits of the keypad's arrows.
bool IsStepDigit(char key);

}  // namespace terrivox::game
