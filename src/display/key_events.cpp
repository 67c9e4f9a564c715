#include "display/key_events.h"

#include "display/key_down_up.h"
#include "display/key_release.h"

namespace terrivox {

KeyCode CharacterKeyCode(unsigned char character, int modifiers) {
  KeyCode code = character;
  if ((modifiers & kCtrlModifier) != 0) {
    if (code == 10) {
      code = 13;
    } else if (code >= 1 && code <= 26) {
      code += (modifiers & kShiftModifier) != 0 ? 64 : 96;
    }
  }
  if (code == 127) code = kKeyDelete;
  return code;
}

void CharacterKeyDown(unsigned char character, int modifiers) { KeyDown(CharacterKeyCode(character, modifiers)); }

void CharacterKeyUp(unsigned char character, int modifiers) {
  ReleaseKeyAndCounterparts(CharacterKeyCode(character, modifiers));
}

}  // namespace terrivox
