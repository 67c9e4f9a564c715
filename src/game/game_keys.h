#pragma once
// The game's keyboard: one keystroke at a time, the tests on a key, and the
// flush of keys typed ahead.

#include <string>

namespace terrivox::game {

// ReadKeys(1): waits for one keystroke.
std::string ReadOneKey();

// The first character of a key, 0 for none.
inline char KeyCharacter(const std::string& key) { return key.empty() ? '\0' : key[0]; }

// The character is the letter in either case.
inline bool IsLetter(char k, char upper) { return k == upper || k == static_cast<char>(upper - 'A' + 'a'); }

// The key is the letter in either case.
inline bool IsLetterKey(const std::string& key, char upper) { return IsLetter(KeyCharacter(key), upper); }

// SetSegment(0), then the keyboard buffer's head = its tail: every key typed
// ahead is discarded, and the next read waits for a new key.
void FlushTypeAhead();

}  // namespace terrivox::game
