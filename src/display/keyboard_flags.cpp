/*
 * Rebuilds the three keyboard flag bytes from the set of held key codes. Under the HeldKeys lock,
 * each table entry whose key is held ORs its bit into the byte it names, and then all three bytes
 * are stored. The bytes are rewritten whole, so a released key loses its bit without any step of
 * its own.
 */
#include "display/keyboard_flags.h"

#include <algorithm>
#include <cstdint>

#include "display/held_keys.h"
#include "frame/low_memory.h"

namespace terrivox {

namespace {

struct FlagBit {
  KeyCode code;
  std::size_t offset;
  std::uint8_t bit;
};

// Several codes appear more than once. Left Ctrl sets 0x04 in flags1 and 0x01 in flags2, and right
// Ctrl sets 0x04 in flags1 and 0x01 in status. For example, with left Ctrl and right Shift held,
// flags1 is 0x05, flags2 is 0x01 and status is 0x10.
constexpr FlagBit kFlagBits[] = {
    {kKeyRightShift, kKeyboardFlags1, 0x01}, {kKeyLeftShift, kKeyboardFlags1, 0x02},
    {kKeyRightCtrl, kKeyboardFlags1, 0x04},  {kKeyLeftCtrl, kKeyboardFlags1, 0x04},
    {kKeyRightAlt, kKeyboardFlags1, 0x08},   {kKeyLeftAlt, kKeyboardFlags1, 0x08},
    {kScrollLockOn, kKeyboardFlags1, 0x10},  {kKeyNumLock, kKeyboardFlags1, 0x20},
    {kKeyCapsLock, kKeyboardFlags1, 0x40},   {kInsertModeOn, kKeyboardFlags1, 0x80},
    {kKeyLeftCtrl, kKeyboardFlags2, 0x01},   {kKeyLeftAlt, kKeyboardFlags2, 0x02},
    {kKeyPause, kKeyboardFlags2, 0x08},      {kKeyScrollLock, kKeyboardFlags2, 0x10},
    {kKeyInsert, kKeyboardFlags2, 0x80},     {kKeyRightCtrl, kKeyboardStatus, 0x01},
    {kKeyRightAlt, kKeyboardStatus, 0x02},
};

// Set in the status byte on every update, whatever keys are held.
constexpr std::uint8_t kKeyboardStatusAlways = 0x10;

}  // namespace

void UpdateKeyboardFlags() {
  // Derived and stored under the HeldKeys lock: when two threads update at
  // once, the later one writes the newer state.
  InspectHeldKeys([](std::span<const KeyCode> keys) {
    std::uint8_t flags1 = 0;
    std::uint8_t flags2 = 0;
    std::uint8_t status = kKeyboardStatusAlways;
    for (const FlagBit& flag : kFlagBits) {
      if (std::find(keys.begin(), keys.end(), flag.code) == keys.end()) continue;
      // Any offset other than the two flag bytes goes to the status byte, and the table names only
      // these three offsets.
      std::uint8_t& target = flag.offset == kKeyboardFlags1   ? flags1
                             : flag.offset == kKeyboardFlags2 ? flags2
                                                              : status;
      target |= flag.bit;
    }
    // All three bytes are stored even when zero, which clears the bits of keys no longer held.
    SetLowMemoryByte(kKeyboardFlags1, flags1);
    SetLowMemoryByte(kKeyboardFlags2, flags2);
    SetLowMemoryByte(kKeyboardStatus, status);
  });
}

}  // namespace terrivox
