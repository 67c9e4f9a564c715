#pragma once
// Key codes: the currency between the window callbacks, KeyDown, KeyUp and
// HeldKeys.
//
//   1 to 255        a character as the window delivers it (Shift and Caps Lock
//                   applied), after the Ctrl rule of the keyboard callback
//   256 to 65535    an extended key: its PC scan code × 256 (0x4800 up arrow)
//   100000 and up   keys that never make a keystroke: Pause, Break, the lock
//                   and modifier keys
//   200000 and up   states kept in HeldKeys only

#include <cstdint>

namespace terrivox {

using KeyCode = std::uint32_t;

constexpr KeyCode kKeyPause = 100019;
constexpr KeyCode kKeyNumLock = 100300;     // in HeldKeys: Num Lock is on
constexpr KeyCode kKeyCapsLock = 100301;    // in HeldKeys: Caps Lock is on
constexpr KeyCode kKeyScrollLock = 100302;  // the Scroll Lock key itself, held
constexpr KeyCode kKeyRightShift = 100303;
constexpr KeyCode kKeyLeftShift = 100304;
constexpr KeyCode kKeyRightCtrl = 100305;
constexpr KeyCode kKeyLeftCtrl = 100306;
constexpr KeyCode kKeyRightAlt = 100307;
constexpr KeyCode kKeyLeftAlt = 100308;
constexpr KeyCode kKeyBreak = 100318;
constexpr KeyCode kScrollLockOn = 200011;   // HeldKeys only; never passed to KeyDown
constexpr KeyCode kInsertModeOn = 200012;   // HeldKeys only
constexpr KeyCode kCharacterZero = 200013;  // a key event with code 0 is recorded under this code

// Extended keys (scan code × 256).
constexpr KeyCode kKeyF1 = 0x3B00;
constexpr KeyCode kKeyF4 = 0x3E00;
constexpr KeyCode kKeyF10 = 0x4400;
constexpr KeyCode kKeyF11 = 0x8500;
constexpr KeyCode kKeyF12 = 0x8600;
constexpr KeyCode kKeyHome = 0x4700;
constexpr KeyCode kKeyUp = 0x4800;
constexpr KeyCode kKeyPageUp = 0x4900;
constexpr KeyCode kKeyLeft = 0x4B00;
constexpr KeyCode kKeyRight = 0x4D00;
constexpr KeyCode kKeyEnd = 0x4F00;
constexpr KeyCode kKeyDown = 0x5000;
constexpr KeyCode kKeyPageDown = 0x5100;
constexpr KeyCode kKeyInsert = 0x5200;
constexpr KeyCode kKeyDelete = 0x5300;

constexpr KeyCode kLastExtendedCode = 65535;

}  // namespace terrivox
