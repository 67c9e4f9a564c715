/*
 * Checks how a pressed key and the held modifiers become the keystroke stored in the queue, and
 * the KeyTranslation table behind it. Press holds the modifiers through KeyDown, presses and
 * releases the key, releases the modifiers and reports the last queued keystroke, or nothing if
 * the queue did not grow. The case table runs twice, with left and then right modifier keys, and
 * must give the same keystroke both times; the other tests read table rows and ChooseKeyColumn
 * directly.
 */
#include "display/key_translation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "display/key_down_up.h"
#include "display/queued_keystrokes.h"
#include "headless/headless_machine.h"

namespace terrivox {
namespace {

// Bit flags for Press, combined with | as in kCtrl | kShift.
enum Held : unsigned { kNone = 0, kShift = 1, kCtrl = 2, kAlt = 4 };

// Presses the key with the modifiers held (as the window reports them, left
// and right keys alike) and returns what reached the queue.
std::optional<Keystroke> Press(KeyCode code, unsigned held, bool rightHand = false) {
  // Picks the left or right variant of each modifier, so one case checks both hands.
  const KeyCode shift = rightHand ? kKeyRightShift : kKeyLeftShift;
  const KeyCode ctrl = rightHand ? kKeyRightCtrl : kKeyLeftCtrl;
  const KeyCode alt = rightHand ? kKeyRightAlt : kKeyLeftAlt;
  if (held & kShift) KeyDown(shift);
  if (held & kCtrl) KeyDown(ctrl);
  if (held & kAlt) KeyDown(alt);
  // Counted after the modifiers are down, and modifiers queue nothing, so only the key's own
  // keystroke can make the queue grow.
  const std::size_t before = QueuedKeystrokes().size();
  KeyDown(code);
  KeyUp(code);
  if (held & kShift) KeyUp(shift);
  if (held & kCtrl) KeyUp(ctrl);
  if (held & kAlt) KeyUp(alt);
  const std::vector<Keystroke> queued = QueuedKeystrokes();
  // An unchanged size means the combination stored nothing, which a case expresses as nullopt; a
  // full queue would also leave the size unchanged, hence the EmptyKeyQueue before each case.
  if (queued.size() == before) return std::nullopt;
  return queued.back();
}

struct Case {
  const char* name;
  KeyCode code;
  unsigned held;
  // Left empty when the press must store nothing.
  std::optional<Keystroke> expected;
};

// Each group shows one rule. Alt on the digit row gives 0x78 for 1 through 0x81 for 0, then 0x82
// and 0x83 for - and =, rather than the key's scan code. Ctrl with a key that has no control
// character, and Alt with space, Tab or Escape, store nothing. Extended codes such as 0x3B00 store
// character 0 with their column's scan code, and codes without a row, like 0x1E00 or 0xFF00, store
// their high byte whatever is held.
const Case kCases[] = {
    // Plain and Shift give the character with its key's scan code.
    {"a", 'a', kNone, Keystroke{'a', 0x1E}},
    {"A", 'A', kShift, Keystroke{'A', 0x1E}},
    {"1", '1', kNone, Keystroke{'1', 0x02}},
    {"!", '!', kShift, Keystroke{'!', 0x02}},
    {"-", '-', kNone, Keystroke{'-', 0x0C}},
    {"_", '_', kShift, Keystroke{'_', 0x0C}},
    {"^", '^', kShift, Keystroke{'^', 0x07}},
    {"~", '~', kShift, Keystroke{'~', 0x29}},
    {"/", '/', kNone, Keystroke{'/', 0x35}},
    {"keypad 8 with Num Lock", '8', kNone, Keystroke{'8', 0x09}},
    {"space", ' ', kNone, Keystroke{' ', 0x39}},
    {"Shift+space", ' ', kShift, Keystroke{' ', 0x39}},
    {"Backspace", 8, kNone, Keystroke{8, 0x0E}},
    {"Tab", 9, kNone, Keystroke{9, 0x0F}},
    {"Enter", 13, kNone, Keystroke{13, 0x1C}},
    {"Escape", 27, kShift, Keystroke{27, 0x01}},
    // Ctrl.
    {"Ctrl+a", 'a', kCtrl, Keystroke{1, 0x1E}},
    {"Ctrl+Shift+A", 'A', kCtrl | kShift, Keystroke{1, 0x1E}},
    {"Ctrl+z", 'z', kCtrl, Keystroke{26, 0x2C}},
    {"Ctrl+[", '[', kCtrl, Keystroke{27, 0x1A}},
    {"Ctrl+{", '{', kCtrl, Keystroke{27, 0x1A}},
    {"Ctrl+\\", '\\', kCtrl, Keystroke{28, 0x2B}},
    {"Ctrl+|", '|', kCtrl, Keystroke{28, 0x2B}},
    {"Ctrl+]", ']', kCtrl, Keystroke{29, 0x1B}},
    {"Ctrl+6", '6', kCtrl, Keystroke{30, 0x07}},
    {"Ctrl+^", '^', kCtrl, Keystroke{30, 0x07}},
    {"Ctrl+-", '-', kCtrl, Keystroke{31, 0x0C}},
    {"Ctrl+_", '_', kCtrl, Keystroke{31, 0x0C}},
    {"Ctrl+2", '2', kCtrl, Keystroke{0, 0x03}},
    {"Ctrl+@", '@', kCtrl, Keystroke{0, 0x03}},
    {"Ctrl+Backspace", 8, kCtrl, Keystroke{127, 0x0E}},
    {"Shift+Tab", 9, kShift, Keystroke{0, 0x0F}},
    {"Ctrl+Tab", 9, kCtrl, Keystroke{0, 0x94}},
    {"Ctrl+Enter", 13, kCtrl, Keystroke{10, 0x1C}},
    {"Ctrl+Escape", 27, kCtrl, Keystroke{27, 0x01}},
    {"Ctrl+space", ' ', kCtrl, Keystroke{' ', 0x39}},
    // Alt: the key's scan code, the digit row its own codes.
    {"Alt+a", 'a', kAlt, Keystroke{0, 0x1E}},
    {"Alt+Shift+A", 'A', kAlt | kShift, Keystroke{0, 0x1E}},
    {"Alt+Ctrl+a (Alt first)", 'a', kAlt | kCtrl, Keystroke{0, 0x1E}},
    {"Alt+`", '`', kAlt, Keystroke{0, 0x29}},
    {"Alt+/", '/', kAlt, Keystroke{0, 0x35}},
    {"Alt+1", '1', kAlt, Keystroke{0, 0x78}},
    {"Alt+!", '!', kAlt, Keystroke{0, 0x78}},
    {"Alt+2", '2', kAlt, Keystroke{0, 0x79}},
    {"Alt+@", '@', kAlt, Keystroke{0, 0x79}},
    {"Alt+9", '9', kAlt, Keystroke{0, 0x80}},
    {"Alt+(", '(', kAlt, Keystroke{0, 0x80}},
    {"Alt+0", '0', kAlt, Keystroke{0, 0x81}},
    {"Alt+)", ')', kAlt, Keystroke{0, 0x81}},
    {"Alt+-", '-', kAlt, Keystroke{0, 0x82}},
    {"Alt+_", '_', kAlt, Keystroke{0, 0x82}},
    {"Alt+=", '=', kAlt, Keystroke{0, 0x83}},
    {"Alt++", '+', kAlt, Keystroke{0, 0x83}},
    {"Alt+Backspace", 8, kAlt, Keystroke{0, 0x0E}},
    // Keys that store nothing.
    {"Ctrl+1", '1', kCtrl, std::nullopt},
    {"Ctrl+.", '.', kCtrl, std::nullopt},
    {"Ctrl+=", '=', kCtrl, std::nullopt},
    {"Alt+space", ' ', kAlt, std::nullopt},
    {"Alt+Tab", 9, kAlt, std::nullopt},
    {"Alt+Escape", 27, kAlt, std::nullopt},
    // Characters without a key: unchanged, scan code 0, whatever is held.
    {"character 1", 1, kNone, Keystroke{1, 0}},
    {"character 7", 7, kAlt, Keystroke{7, 0}},
    {"character 10", 10, kNone, Keystroke{10, 0}},
    {"character 31", 31, kCtrl, Keystroke{31, 0}},
    {"character 127", 127, kAlt, Keystroke{127, 0}},
    {"character 233", 233, kShift, Keystroke{233, 0}},
    {"character 0", 0, kNone, Keystroke{0, 0}},
    // Extended keys.
    {"F1", 0x3B00, kNone, Keystroke{0, 0x3B}},
    {"Shift+F1", 0x3B00, kShift, Keystroke{0, 0x54}},
    {"Ctrl+F1", 0x3B00, kCtrl, Keystroke{0, 0x5E}},
    {"Alt+F1", 0x3B00, kAlt, Keystroke{0, 0x68}},
    {"Shift+F10", 0x4400, kShift, Keystroke{0, 0x5D}},
    {"Ctrl+F10", 0x4400, kCtrl, Keystroke{0, 0x67}},
    {"Alt+F10", 0x4400, kAlt, Keystroke{0, 0x71}},
    {"Ctrl+F4", 0x3E00, kCtrl, Keystroke{0, 0x61}},
    {"F11", kKeyF11, kNone, Keystroke{0, 0x85}},
    {"Shift+F11", kKeyF11, kShift, Keystroke{0, 0x85}},
    {"Ctrl+F11", kKeyF11, kCtrl, Keystroke{0, 0x89}},
    {"Alt+F11", kKeyF11, kAlt, Keystroke{0, 0x8B}},
    {"Shift+F12", kKeyF12, kShift, Keystroke{0, 0x86}},
    {"Ctrl+F12", kKeyF12, kCtrl, Keystroke{0, 0x8A}},
    {"Alt+F12", kKeyF12, kAlt, Keystroke{0, 0x8C}},
    {"Home", kKeyHome, kNone, Keystroke{0, 0x47}},
    {"Ctrl+Home", kKeyHome, kCtrl, Keystroke{0, 0x77}},
    {"Alt+Home", kKeyHome, kAlt, Keystroke{0, 0x97}},
    {"Up", kKeyUp, kNone, Keystroke{0, 0x48}},
    {"Shift+Up", kKeyUp, kShift, Keystroke{0, 0x48}},
    {"Ctrl+Up", kKeyUp, kCtrl, Keystroke{0, 0x8D}},
    {"Alt+Up", kKeyUp, kAlt, Keystroke{0, 0x98}},
    {"Ctrl+Page Up", kKeyPageUp, kCtrl, Keystroke{0, 0x84}},
    {"Alt+Page Up", kKeyPageUp, kAlt, Keystroke{0, 0x99}},
    {"Ctrl+Left", kKeyLeft, kCtrl, Keystroke{0, 0x73}},
    {"Alt+Left", kKeyLeft, kAlt, Keystroke{0, 0x9B}},
    {"Ctrl+Right", kKeyRight, kCtrl, Keystroke{0, 0x74}},
    {"Alt+Right", kKeyRight, kAlt, Keystroke{0, 0x9D}},
    {"Ctrl+End", kKeyEnd, kCtrl, Keystroke{0, 0x75}},
    {"Alt+End", kKeyEnd, kAlt, Keystroke{0, 0x9F}},
    {"Down", kKeyDown, kNone, Keystroke{0, 0x50}},
    {"Ctrl+Down", kKeyDown, kCtrl, Keystroke{0, 0x91}},
    {"Alt+Down", kKeyDown, kAlt, Keystroke{0, 0xA0}},
    {"Ctrl+Page Down", kKeyPageDown, kCtrl, Keystroke{0, 0x76}},
    {"Alt+Page Down", kKeyPageDown, kAlt, Keystroke{0, 0xA1}},
    {"Shift+Insert", kKeyInsert, kShift, Keystroke{0, 0x52}},
    {"Ctrl+Insert", kKeyInsert, kCtrl, Keystroke{0, 0x92}},
    {"Alt+Insert", kKeyInsert, kAlt, Keystroke{0, 0xA2}},
    {"Delete", kKeyDelete, kNone, Keystroke{0, 0x53}},
    {"Ctrl+Delete", kKeyDelete, kCtrl, Keystroke{0, 0x93}},
    {"Alt+Delete", kKeyDelete, kAlt, Keystroke{0, 0xA3}},
    // Extended keys without a row of their own: character 0 and the scan code.
    {"extended 0x1E00", 0x1E00, kNone, Keystroke{0, 0x1E}},
    {"Alt+extended 0x5700", 0x5700, kAlt, Keystroke{0, 0x57}},
    {"extended 0xFF00", 0xFF00, kCtrl, Keystroke{0, 0xFF}},
};

TEST(KeyTranslation, TableOfCases) {
  for (bool rightHand : {false, true}) {
    HeadlessMachine machine;
    for (const Case& c : kCases) {
      // Emptied before every case so that earlier presses cannot fill the fifteen-keystroke queue
      // and make a later press look like it stored nothing.
      EmptyKeyQueue();
      const std::optional<Keystroke> got = Press(c.code, c.held, rightHand);
      if (c.expected) {
        ASSERT_TRUE(got.has_value()) << c.name;
        EXPECT_EQ(*got, *c.expected) << c.name << (rightHand ? " (right-hand modifiers)" : "");
      } else {
        // The streamed message, with *got, is only built when the expectation fails, that is when
        // got holds a value.
        EXPECT_FALSE(got.has_value()) << c.name << " stored " << *got;
      }
    }
  }
}

// Lower and upper case rows share one nonzero scan code, Ctrl gives 1 for a up to 26 for z, and
// the Alt entry puts the scan code in the high byte, matching Alt+a storing character 0 with scan
// 0x1E.
TEST(KeyTranslation, LettersShareTheirKeyAndCtrlGivesTheirNumber) {
  for (char lower = 'a'; lower <= 'z'; ++lower) {
    const char upper = static_cast<char>(lower - 'a' + 'A');
    const KeyTranslationRow& small = KeyTranslation[static_cast<unsigned char>(lower)];
    const KeyTranslationRow& capital = KeyTranslation[static_cast<unsigned char>(upper)];
    EXPECT_NE(small.scan, 0) << lower;
    EXPECT_EQ(small.scan, capital.scan) << lower;
    EXPECT_EQ(small.ctrl, lower - 'a' + 1) << lower;
    EXPECT_EQ(capital.ctrl, lower - 'a' + 1) << upper;
    EXPECT_EQ(small.alt, small.scan << 8) << lower;
  }
}

TEST(KeyTranslation, EveryPrintableCharacterHasAKeyAndOnlyTheListedExtendedRowsExist) {
  // Characters 33 to 126 each have a key and store themselves in both the normal and shift
  // columns.
  for (unsigned c = 33; c <= 126; ++c) {
    EXPECT_NE(KeyTranslation[c].scan, 0) << c;
    EXPECT_EQ(KeyTranslation[c].normal, c) << c;
    EXPECT_EQ(KeyTranslation[c].shift, c) << c;
  }
  int extendedRows = 0;
  // Rows 256 to 511 hold the extended keys; a row counts as present when its normal entry is
  // nonzero.
  for (unsigned row = 256; row < 512; ++row) {
    if (KeyTranslation[row].normal != 0) ++extendedRows;
  }
  EXPECT_EQ(extendedRows, 22);  // F1 to F12 and the ten cursor keys
}

// Alt wins over both others and Ctrl over Shift, which is why Ctrl+Shift+A and Alt+Ctrl+a in the
// case table store the Ctrl and Alt results.
TEST(KeyTranslation, ChooseKeyColumnPutsAltFirstThenCtrlThenShift) {
  EXPECT_EQ(ChooseKeyColumn(false, false, false), KeyColumn::Normal);
  EXPECT_EQ(ChooseKeyColumn(true, false, false), KeyColumn::Shift);
  EXPECT_EQ(ChooseKeyColumn(true, true, false), KeyColumn::Ctrl);
  EXPECT_EQ(ChooseKeyColumn(true, true, true), KeyColumn::Alt);
  EXPECT_EQ(ChooseKeyColumn(false, false, true), KeyColumn::Alt);
}

}  // namespace
}  // namespace terrivox
