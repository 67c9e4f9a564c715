#pragma once
// The keyboard flag bytes of the PC's data area in LowMemory, rewritten
// whole from HeldKeys:
//
//   1047  bit 0 right Shift, 1 left Shift, 2 a Ctrl key, 3 an Alt key held;
//         bit 4 Scroll Lock, 5 Num Lock, 6 Caps Lock, 7 Insert mode on
//   1048  bit 0 left Ctrl, 1 left Alt, 3 Pause, 4 the Scroll Lock key,
//         7 the Insert key held (bit 2, SysReq, is never set)
//   1174  bit 0 right Ctrl, 1 right Alt held; bit 4 always 1

#include <cstddef>

namespace terrivox {

constexpr std::size_t kKeyboardFlags1 = 1047;
constexpr std::size_t kKeyboardFlags2 = 1048;
constexpr std::size_t kKeyboardStatus = 1174;

void UpdateKeyboardFlags();

}  // namespace terrivox
