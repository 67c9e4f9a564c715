// SetFont: the font of a page, or of every page of the text screen.

#include "frame/runtime_errors.h"
#include "screen/font_table.h"
#include "screen/frame_handshake.h"
#include "screen/screen_mode.h"
#include "screen/text_output.h"

namespace terrivox {

void ApplyFont(ScreenImage& page, std::int32_t font) {
  page.font = font;
  const std::int32_t rows = TextRows(page);
  page.cursorRow = 1;
  page.cursorColumn = 1;
  page.viewTop = 1;
  page.viewBottom = static_cast<std::int16_t>(rows - 1 < 1 ? 1 : rows - 1);
  page.pendingWrap = 0;
}

void SetFont(std::int32_t font, std::int32_t page, std::uint32_t given) {
  if (ErrorPending()) return;
  if ((given & kFontPageGiven) && !PageNumberOffered(page)) {
    RaiseError(kIllegalFunctionCall);
    return;
  }
  // Numbers above 31 name loaded fonts; none can be loaded here.
  if ((given & kFontGiven) && FindFont(font) == nullptr) {
    RaiseError(kInvalidHandle);
    return;
  }
  std::uint32_t record = 0;
  if (given & kFontPageGiven) {
    record = EnsurePage(page);
    if (record == 0) return;
  }
  ScreenImage& target = record != 0 ? ImageRecord(record) : DrawingPage();
  if (!(given & kFontGiven)) font = target.font;
  const FontEntry* entry = FindFont(font);
  if (entry == nullptr) {
    RaiseError(kInvalidHandle);
    return;
  }
  if (!target.isText) {
    ApplyFont(target, font);
    HaveFrame.store(0, std::memory_order_relaxed);
    return;
  }
  if (!(entry->flags & kFontUsableOnText)) {
    RaiseError(kIllegalFunctionCall);
    return;
  }
  if (!(target.flags & kIsScreenPage)) {
    ApplyFont(target, font);
    return;
  }
  // The text screen shows every page in the same font: change them all while
  // the frame builder stays off the pages.
  BeginPageChange();
  HaveFrame.store(0, std::memory_order_relaxed);
  for (std::size_t number = 0; number < PageCount(); ++number) {
    if (PageRecord(number) != 0) ApplyFont(ImageRecord(PageRecord(number)), font);
  }
  EndPageChange();
}

}  // namespace terrivox
