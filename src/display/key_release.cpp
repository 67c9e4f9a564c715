/*
 * Matches a release to every code its physical key could have been pressed as. BuildKeyGroups
 * groups the characters of the KeyTranslation rows by scan code, together with the codes
 * CharacterKeyCode makes of their Ctrl forms, and adds each keypad key's extended code to its
 * digit's group. KeyCounterparts merges every group holding a code. ReleaseKeyAndCounterparts then
 * sends KeyUp for that code and for each counterpart still in HeldKeys.
 */
#include "display/key_release.h"

#include <algorithm>
#include <array>
#include <map>

#include "display/held_keys.h"
#include "display/key_down_up.h"
#include "display/key_events.h"
#include "display/key_translation.h"

namespace terrivox {

namespace {

// The X library's control transformation of a character typed with Ctrl
// held; false when it leaves the character as it is.
bool ControlCharacter(unsigned char c, unsigned char* control) {
  // Characters from '@' up, and space, keep their low five bits: 'a' (97) gives 1, '^' (94) gives
  // 30, ' ' gives 0.
  if ((c >= '@' && c < 127) || c == ' ') {
    *control = c & 0x1F;
  } else if (c == '2') {
    *control = 0;
  } else if (c >= '3' && c <= '7') {
    *control = static_cast<unsigned char>(c - '3' + 27);
  } else if (c == '8') {
    *control = 127;
  } else if (c == '/') {
    *control = '_' & 0x1F;
  } else {
    // Other characters, such as '1' or '9', are left unchanged.
    return false;
  }
  return true;
}

// Keypad digits and the decimal point without Num Lock.
struct KeypadKey {
  unsigned char character;
  KeyCode extended;
};
// Each keypad character is paired with the extended key it gives without Num Lock.
constexpr KeypadKey kKeypadKeys[] = {
    {'7', kKeyHome}, {'8', kKeyUp},   {'9', kKeyPageUp},   {'4', kKeyLeft},   {'6', kKeyRight},
    {'1', kKeyEnd},  {'2', kKeyDown}, {'3', kKeyPageDown}, {'0', kKeyInsert}, {'.', kKeyDelete},
};

using KeyGroup = std::vector<KeyCode>;

void AddUnique(KeyGroup& group, KeyCode code) {
  if (std::find(group.begin(), group.end(), code) == group.end()) group.push_back(code);
}

// One group per physical key, found through the keys' scan codes.
std::vector<KeyGroup> BuildKeyGroups() {
  // Ordered by scan, so the groups come out in scan-code order.
  std::map<std::uint8_t, KeyGroup> byScan;
  for (unsigned c = 0; c < 256; ++c) {
    const std::uint8_t scan = KeyTranslation[c].scan;
    // Characters without a key of their own are skipped.
    if (scan == 0) continue;
    KeyGroup& group = byScan[scan];
    const auto character = static_cast<unsigned char>(c);
    // For '6' (scan 0x07) this adds '6', then 30 from ControlCharacter; 30 lies outside 1 to 26,
    // so the Ctrl rule keeps it. Later '^' joins the same group.
    AddUnique(group, CharacterKeyCode(character, 0));
    unsigned char withCtrl = character;
    ControlCharacter(character, &withCtrl);
    AddUnique(group, CharacterKeyCode(withCtrl, kCtrlModifier));
    AddUnique(group, CharacterKeyCode(withCtrl, kCtrlModifier | kShiftModifier));
  }
  for (const KeypadKey& keypad : kKeypadKeys)
    AddUnique(byScan[KeyTranslation[keypad.character].scan], keypad.extended);
  std::vector<KeyGroup> groups;
  for (auto& [scan, group] : byScan) groups.push_back(std::move(group));
  return groups;
}

const std::vector<KeyGroup>& KeyGroups() {
  // Built on the first call only; C++ runs a function-local static's initializer once, even with
  // concurrent callers.
  static const std::vector<KeyGroup> groups = BuildKeyGroups();
  return groups;
}

}  // namespace

std::vector<KeyCode> KeyCounterparts(KeyCode code) {
  KeyGroup counterparts{code};
  // A code can sit in several groups, and all of them are merged. A code found in none yields just
  // {code}.
  for (const KeyGroup& group : KeyGroups()) {
    if (std::find(group.begin(), group.end(), code) == group.end()) continue;
    for (KeyCode member : group) AddUnique(counterparts, member);
  }
  return counterparts;
}

void ReleaseKeyAndCounterparts(KeyCode code) {
  // The code itself is released whether or not it is held.
  KeyUp(code);
  for (KeyCode counterpart : KeyCounterparts(code)) {
    // KeyDown stores code 0 as kCharacterZero, so HeldKeysContain must be asked for that; KeyUp
    // maps 0 itself. The space group holds 0, from Ctrl+Space.
    const KeyCode held = counterpart == 0 ? kCharacterZero : counterpart;
    if (counterpart != code && HeldKeysContain(held)) KeyUp(counterpart);
  }
}

}  // namespace terrivox
