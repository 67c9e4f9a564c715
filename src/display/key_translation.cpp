/*
 * Builds the 512-row KeyTranslation table at compile time and looks keystrokes up in it.
 * BuildKeyTranslation first makes every character row return the character itself with scan 0. It
 * then overwrites the rows of the named keys and of each kPrintableKeys character, and finally
 * fills the extended rows at 256 + scan for the function and cursor keys. TranslateKey chooses a
 * row from the code and a result word from the column that ChooseKeyColumn derived from the held
 * modifiers. It then splits that word into a character and a scan code.
 */
#include "display/key_translation.h"

namespace terrivox {

namespace {

// Moves the scan into the high byte, so Extended(0x3B) is 0x3B00, the same form as the extended
// KeyCodes.
constexpr std::uint16_t Extended(unsigned scan) { return static_cast<std::uint16_t>(scan << 8); }

// The US-layout key of each printable character 33 to 126: its scan code,
// and the Ctrl result of that key.
struct PrintableKey {
  char unshifted;
  char shifted;
  std::uint8_t scan;
  // The Ctrl result word. For letters, 0 is replaced by 1 to 26 below; elsewhere 0 means Ctrl+key
  // stores nothing, as for '1'.
  std::uint16_t ctrl;
};

// clang-format off
constexpr PrintableKey kPrintableKeys[] = {
    // The digit row.
    {'1', '!', 0x02, 0}, {'2', '@', 0x03, Extended(0x03)}, {'3', '#', 0x04, 0}, {'4', '$', 0x05, 0},
    {'5', '%', 0x06, 0}, {'6', '^', 0x07, 30}, {'7', '&', 0x08, 0}, {'8', '*', 0x09, 0},
    {'9', '(', 0x0A, 0}, {'0', ')', 0x0B, 0}, {'-', '_', 0x0C, 31}, {'=', '+', 0x0D, 0},
    // Letters: Ctrl gives 1 to 26 (filled in below).
    {'q', 'Q', 0x10, 0}, {'w', 'W', 0x11, 0}, {'e', 'E', 0x12, 0}, {'r', 'R', 0x13, 0},
    {'t', 'T', 0x14, 0}, {'y', 'Y', 0x15, 0}, {'u', 'U', 0x16, 0}, {'i', 'I', 0x17, 0},
    {'o', 'O', 0x18, 0}, {'p', 'P', 0x19, 0}, {'[', '{', 0x1A, 27}, {']', '}', 0x1B, 29},
    {'a', 'A', 0x1E, 0}, {'s', 'S', 0x1F, 0}, {'d', 'D', 0x20, 0}, {'f', 'F', 0x21, 0},
    {'g', 'G', 0x22, 0}, {'h', 'H', 0x23, 0}, {'j', 'J', 0x24, 0}, {'k', 'K', 0x25, 0},
    {'l', 'L', 0x26, 0}, {';', ':', 0x27, 0}, {'\'', '"', 0x28, 0}, {'`', '~', 0x29, 0},
    {'\\', '|', 0x2B, 28}, {'z', 'Z', 0x2C, 0}, {'x', 'X', 0x2D, 0}, {'c', 'C', 0x2E, 0},
    {'v', 'V', 0x2F, 0}, {'b', 'B', 0x30, 0}, {'n', 'N', 0x31, 0}, {'m', 'M', 0x32, 0},
    {',', '<', 0x33, 0}, {'.', '>', 0x34, 0}, {'/', '?', 0x35, 0},
};
// clang-format on

constexpr void SetRow(std::array<KeyTranslationRow, 512>& table, unsigned row, std::uint8_t scan,
                      std::uint16_t normal, std::uint16_t shift, std::uint16_t ctrl, std::uint16_t alt) {
  // Field order is scan, normal, shift, ctrl, alt.
  table[row] = KeyTranslationRow{scan, normal, shift, ctrl, alt};
}

constexpr void SetExtendedRow(std::array<KeyTranslationRow, 512>& table, unsigned scan, unsigned normal,
                              unsigned shift, unsigned ctrl, unsigned alt) {
  // Row 256 + scan, with every word shifted high, so scan 0x48 with normal 0x48 stores normal
  // 0x4800.
  SetRow(table, 256 + scan, static_cast<std::uint8_t>(scan), Extended(normal), Extended(shift), Extended(ctrl),
         Extended(alt));
}

constexpr std::array<KeyTranslationRow, 512> BuildKeyTranslation() {
  std::array<KeyTranslationRow, 512> table{};

  // Characters without a key of their own are stored unchanged, scan code 0,
  // whatever the modifiers.
  for (unsigned c = 0; c < 256; ++c) {
    const auto same = static_cast<std::uint16_t>(c);
    // Every column holds the same value, so any modifier gives the character back with scan 0.
    SetRow(table, c, 0, same, same, same, same);
  }

  // In these rows a 0 word stores nothing: Alt with Tab, Enter, Escape or Space. Ctrl+Enter gives
  // character 10 with scan 0x1C, and Alt+Backspace gives 0x0E00.
  SetRow(table, 8, 0x0E, 8, 8, 127, Extended(0x0E));             // Backspace
  SetRow(table, 9, 0x0F, 9, Extended(0x0F), Extended(0x94), 0);  // Tab
  SetRow(table, 13, 0x1C, 13, 13, 10, 0);                        // Enter
  SetRow(table, 27, 0x01, 27, 27, 27, 0);                        // Escape
  SetRow(table, 32, 0x39, 32, 32, 32, 0);                        // Space

  for (const PrintableKey& key : kPrintableKeys) {
    std::uint16_t ctrl = key.ctrl;
    // 'c' gives 'c' - 'a' + 1 = 3.
    if (key.unshifted >= 'a' && key.unshifted <= 'z') ctrl = static_cast<std::uint16_t>(key.unshifted - 'a' + 1);
    // Alt on the digit row gives 0x78 to 0x83; elsewhere the key's scan code.
    const bool digitRow = key.scan >= 0x02 && key.scan <= 0x0D;
    // '1' (scan 0x02) gives 0x02 + 0x76 = 0x78, so 0x7800, and '=' (0x0D) gives 0x8300. 'q' (0x10)
    // gives 0x1000.
    const std::uint16_t alt = Extended(digitRow ? key.scan + 0x76u : key.scan);
    // The window already applies Shift, so normal and shift both return the character as
    // delivered: row 'A' holds 'A' in both.
    for (char c : {key.unshifted, key.shifted}) {
      const auto character = static_cast<std::uint16_t>(static_cast<unsigned char>(c));
      SetRow(table, character, key.scan, character, character, ctrl, alt);
    }
  }

  // F1 to F10: Shift 0x54…, Ctrl 0x5E…, Alt 0x68….
  for (unsigned f = 0; f < 10; ++f) SetExtendedRow(table, 0x3B + f, 0x3B + f, 0x54 + f, 0x5E + f, 0x68 + f);
  // F11 and F12: Shift gives the unshifted code.
  SetExtendedRow(table, 0x85, 0x85, 0x85, 0x89, 0x8B);
  SetExtendedRow(table, 0x86, 0x86, 0x86, 0x8A, 0x8C);
  // Cursor keys: Shift keeps the plain code, and Ctrl+Up stores character 0 with scan 0x8D.
  SetExtendedRow(table, 0x47, 0x47, 0x47, 0x77, 0x97);  // Home
  SetExtendedRow(table, 0x48, 0x48, 0x48, 0x8D, 0x98);  // Up
  SetExtendedRow(table, 0x49, 0x49, 0x49, 0x84, 0x99);  // Page Up
  SetExtendedRow(table, 0x4B, 0x4B, 0x4B, 0x73, 0x9B);  // Left
  SetExtendedRow(table, 0x4D, 0x4D, 0x4D, 0x74, 0x9D);  // Right
  SetExtendedRow(table, 0x4F, 0x4F, 0x4F, 0x75, 0x9F);  // End
  SetExtendedRow(table, 0x50, 0x50, 0x50, 0x91, 0xA0);  // Down
  SetExtendedRow(table, 0x51, 0x51, 0x51, 0x76, 0xA1);  // Page Down
  SetExtendedRow(table, 0x52, 0x52, 0x52, 0x92, 0xA2);  // Insert
  SetExtendedRow(table, 0x53, 0x53, 0x53, 0x93, 0xA3);  // Delete
  return table;
}

// Normal breaks out of the switch to the shared return.
std::uint16_t ResultWord(const KeyTranslationRow& row, KeyColumn column) {
  switch (column) {
    case KeyColumn::Alt: return row.alt;
    case KeyColumn::Ctrl: return row.ctrl;
    case KeyColumn::Shift: return row.shift;
    case KeyColumn::Normal: break;
  }
  return row.normal;
}

}  // namespace

// constinit forces constant initialization, so the table is filled before any dynamic initializer
// in other files can read it.
constinit const std::array<KeyTranslationRow, 512> KeyTranslation = BuildKeyTranslation();

// The first held modifier wins, so Ctrl+Shift+A uses the Ctrl column.
KeyColumn ChooseKeyColumn(bool shift, bool ctrl, bool alt) {
  if (alt) return KeyColumn::Alt;
  if (ctrl) return KeyColumn::Ctrl;
  if (shift) return KeyColumn::Shift;
  return KeyColumn::Normal;
}

bool TranslateKey(KeyCode code, KeyColumn column, Keystroke* keystroke) {
  // Modifier, lock and state codes above 65535 never make a keystroke.
  if (code > kLastExtendedCode) return false;
  const bool extended = code > 255;
  // Up (0x4800) reads row 256 + 0x48 = 328; the code's low byte is not used.
  const unsigned rowIndex = extended ? 256 + (code >> 8) : code;
  const KeyTranslationRow& row = KeyTranslation[rowIndex];
  // A character with no key, such as 200, becomes {200, 0} whatever the column.
  if (!extended && row.scan == 0) {
    *keystroke = Keystroke{static_cast<std::uint8_t>(code), 0};
    return true;
  }
  // An extended row that was never set, such as 0x4C00, becomes {0, 0x4C}.
  if (extended && row.normal == 0) {
    *keystroke = Keystroke{0, static_cast<std::uint8_t>(code >> 8)};
    return true;
  }
  const std::uint16_t word = ResultWord(row, column);
  // A 0 word, for example Alt+Tab, stores nothing.
  if (word == 0) return false;
  // Alt+'q' (0x1000) becomes {0, 0x10}. Ctrl+'c' (word 3) becomes {3, 0x2E}, taking the row's
  // scan.
  if (word > 255) {
    *keystroke = Keystroke{0, static_cast<std::uint8_t>(word >> 8)};
  } else {
    *keystroke = Keystroke{static_cast<std::uint8_t>(word), row.scan};
  }
  return true;
}

}  // namespace terrivox
