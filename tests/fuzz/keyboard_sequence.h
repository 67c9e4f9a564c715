#pragma once
// Plays a byte string as a sequence of keyboard events on a headless machine
// and checks the keyboard's promises after each step: the libFuzzer target
// keyboard_fuzz and the regression test of the unit tests share it.
//
// Each step takes one byte for its kind and then what the kind needs:
//   KeyDown / KeyUp of a code: a well-known key (Pause, Break, the lock and
//     modifier keys, Insert, F4, Enter, code 0, the HeldKeys-only states), a
//     character, an extended key, or any 32-bit code
//   the window's character and special-key callbacks, with any modifier mask
//   the program side: ReadKey, ReadKeys(1) (only while a keystroke waits and
//     the program is not paused: nobody could end the wait), and emptying the
//     queue by poking the head byte with the tail byte
//   the platform's lock states followed by SyncLockKeys; the window losing
//     and regaining the keyboard focus with any modifiers down
//
// After every step: at most 15 keystrokes are queued, head and tail are slot
// offsets, HeldKeys has no duplicates, and what the program read has a
// keystroke's length. At the end every key still down is released, the locks
// go off and the focus returns with no modifier down: then HeldKeys must be
// empty (after one press of Insert if Insert mode is on) and the flag bytes
// clear.
//
// Each sequence plays on a fresh headless machine of its own, on the calling
// thread.

#include <cstddef>
#include <cstdint>
#include <string>

namespace terrivox::fuzz {

// An empty string when every check held; otherwise what failed, and where.
std::string PlayKeyboardSequence(const std::uint8_t* data, std::size_t size);

}  // namespace terrivox::fuzz
