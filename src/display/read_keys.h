#pragma once
// ReadKeys: the program's way to read the keyboard, a given number of
// keystrokes at a time. The game calls ReadKeys(1, 0, 0).

#include <cstdint>
#include <string>

namespace terrivox {

// Keyboard form (given bit 0 clear): waits until count keystrokes have been
// read, looking at the KeyQueue whenever a keystroke is queued (or a pause or
// the shutdown wakes the program thread), with a StatementCheck between
// looks (so a pause holds it and a shutdown ends it). The second byte of an
// extended keystroke is dropped: an arrow key yields the character 0 alone.
// A negative count is error 52. No file can be open in this program, so the
// file form (given bit 0 set) is error 52 as well.
std::string ReadKeys(std::int32_t count, std::int32_t fileNumber, std::uint32_t given);

}  // namespace terrivox
