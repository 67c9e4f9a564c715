#pragma once
// KeyTranslation: how a key press becomes a two-byte PC keystroke (character,
// scan code), following the PC keyboard BIOS conventions for a US layout.
//
// 512 rows: rows 0 to 255 by character code, rows 256 to 511 by 256 + scan
// code of an extended key. Each row holds a scan code and four result words,
// chosen by the modifiers held: normal, Shift, Ctrl, Alt. A result word is
//   0        the keystroke is not stored,
//   1 … 255  that character with the row's scan code,
//   0xSS00   character 0 with scan code SS.

#include <array>
#include <cstdint>

#include "display/key_codes.h"

namespace terrivox {

struct KeyTranslationRow {
  std::uint8_t scan = 0;
  std::uint16_t normal = 0;
  std::uint16_t shift = 0;
  std::uint16_t ctrl = 0;
  std::uint16_t alt = 0;
};

extern const std::array<KeyTranslationRow, 512> KeyTranslation;

struct Keystroke {
  std::uint8_t character = 0;
  std::uint8_t scan = 0;
  bool operator==(const Keystroke&) const = default;
};

// Which column applies: Alt first, then Ctrl, then Shift, else normal.
enum class KeyColumn { Normal, Shift, Ctrl, Alt };
KeyColumn ChooseKeyColumn(bool shift, bool ctrl, bool alt);

// The keystroke for a character code (0 to 255) or an extended code (256 to
// 65535) with the column's modifiers; false when the key stores nothing.
bool TranslateKey(KeyCode code, KeyColumn column, Keystroke* keystroke);

}  // namespace terrivox
