/*
 * Turns the window's key events into KeyCodes. Presses go to KeyDown. Releases go to
 * ReleaseKeyAndCounterparts, so a release also clears every other code its physical key could have
 * produced. Characters pass through CharacterKeyCode's Ctrl rule, and special keys pass through a
 * table indexed by SpecialKey once the arrow-key functions have declined them.
 */
#include "display/key_events.h"

#include <cstddef>
#include <iterator>

#include "display/arrow_keys.h"
#include "display/key_down_up.h"
#include "display/key_release.h"

namespace terrivox {

KeyCode CharacterKeyCode(unsigned char character, int modifiers) {
  KeyCode code = character;
  if ((modifiers & kCtrlModifier) != 0) {
    if (code == 10) {
      code = 13;
    } else if (code >= 1 && code <= 26) {
      // With Ctrl, control character 1 becomes 97 'a', or 65 'A' when Shift is also set. Code 10
      // (Ctrl+Enter) becomes 13 first.
      code += (modifiers & kShiftModifier) != 0 ? 64 : 96;
    }
  }
  // Applies with any modifiers.
  if (code == 127) code = kKeyDelete;
  return code;
}

void CharacterKeyDown(unsigned char character, int modifiers) { KeyDown(CharacterKeyCode(character, modifiers)); }

void CharacterKeyUp(unsigned char character, int modifiers) {
  ReleaseKeyAndCounterparts(CharacterKeyCode(character, modifiers));
}

KeyCode SpecialKeyCode(SpecialKey key) {
  // In the order of SpecialKey.
  static constexpr KeyCode kCodes[] = {
      kKeyF1,        0x3C00,         0x3D00,       kKeyF4,        0x3F00,      0x4000,       0x4100,
      0x4200,        0x4300,         kKeyF10,      kKeyF11,       kKeyF12,     kKeyLeft,     kKeyUp,
      kKeyRight,     kKeyDown,       kKeyPageUp,   kKeyPageDown,  kKeyHome,    kKeyEnd,      kKeyInsert,
      kKeyLeftShift, kKeyRightShift, kKeyLeftCtrl, kKeyRightCtrl, kKeyLeftAlt, kKeyRightAlt,
  };
  // The table must hold exactly one entry per SpecialKey, because RightAlt is the last enumerator.
  static_assert(std::size(kCodes) == static_cast<std::size_t>(SpecialKey::RightAlt) + 1);
  return kCodes[static_cast<std::size_t>(key)];
}

void SpecialKeyDown(SpecialKey key) {
  // KeyDown runs only when ArrowKeyDownAsDigit answers false.
  if (!ArrowKeyDownAsDigit(key)) KeyDown(SpecialKeyCode(key));
}

void SpecialKeyUp(SpecialKey key) {
  if (!ArrowKeyUpAsDigit(key)) ReleaseKeyAndCounterparts(SpecialKeyCode(key));
}

}  // namespace terrivox
