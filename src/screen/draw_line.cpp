#include "screen/draw_line.h"

#include "frame/runtime_errors.h"
#include "screen/boxes.h"
#include "screen/lines.h"
#include "screen/screen_image.h"

namespace terrivox {

void DrawLine(float x1, float y1, float x2, float y2, std::uint32_t colour, std::int32_t kind,
              std::uint32_t pattern, std::uint32_t given) {
  if (ErrorPending()) return;
  ScreenImage& page = DrawingPage();
  if (page.isText) {
    RaiseError(kIllegalFunctionCall);
    return;
  }
  if (given & kLineFirstPointGiven) {
    if (given & kLineFirstRelative) {
      x1 += page.graphicsX;
      y1 += page.graphicsY;
    }
    page.graphicsX = x1;
    page.graphicsY = y1;
  } else {
    x1 = page.graphicsX;
    y1 = page.graphicsY;
  }
  if (given & kLineSecondRelative) {
    x2 += x1;
    y2 += y1;
  }
  page.graphicsX = x2;
  page.graphicsY = y2;
  if (!(given & kLineColorGiven)) colour = page.foreground;
  page.drawColor = colour;
  const auto bits = static_cast<std::uint16_t>((given & kLinePatternGiven) ? pattern : 0xFFFFu);
  switch (kind) {
    case kLineKind:
      TraceLine(page, x1, y1, x2, y2, colour, bits);
      break;
    case kBoxOutlineKind:
      TraceLine(page, x1, y1, x2, y1, colour, bits);
      TraceLine(page, x2, y1, x2, y2, colour, bits);
      TraceLine(page, x2, y2, x1, y2, colour, bits);
      TraceLine(page, x1, y2, x1, y1, colour, bits);
      break;
    case kFilledBoxKind:
      FillBox(page, x1, y1, x2, y2, colour);
      break;
    default:
      break;
  }
}

}  // namespace terrivox
