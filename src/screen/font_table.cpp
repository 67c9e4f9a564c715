/*
 * Keeps the built-in font table. FillFontTable clears every slot and enters six fonts; FindFont
 * gives out a slot only when it is in range and filled.
 */
#include "screen/font_table.h"

namespace terrivox {

MachineRecord<FontTableState> FontTableRecord;

void FillFontTable() {
  // Clearing first leaves cell width 0 in the unfilled slots, which FindFont reads as no font.
  for (FontEntry& entry : FontTable) entry = FontEntry{};
  FontTable[8] = {8, 8, kFontUsableOnText};
  FontTable[9] = {16, 8, kFontUsableOnText};
  FontTable[14] = {8, 14, kFontUsableOnText};
  FontTable[15] = {16, 14, kFontUsableOnText};
  FontTable[16] = {8, 16, kFontUsableOnText};
  FontTable[17] = {16, 16, kFontUsableOnText};
}

const FontEntry* FindFont(std::int32_t font) {
  // The range test comes first so that FontTable is never indexed outside its 32 slots.
  if (font < 0 || font >= kBuiltInFontSlots || FontTable[font].cellWidth == 0) return nullptr;
  return &FontTable[font];
}

}  // namespace terrivox
