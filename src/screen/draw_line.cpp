/*
 * Draws a line, a box outline or a filled box on the drawing page. It finds the page, and does
 * nothing on a text page or while an error is pending. It takes the first point from the arguments
 * or from the graphics cursor and moves the cursor to the second point. Then it settles the colour
 * and the pattern and dispatches by kind.
 */
#include "screen/draw_line.h"

#include "screen/boxes.h"
#include "screen/drawing_target.h"
#include "screen/lines.h"
#include "screen/screen_image.h"

namespace terrivox {

void DrawLine(float x1, float y1, float x2, float y2, std::uint32_t colour, std::int32_t kind,
              std::uint32_t pattern, std::uint32_t given) {
  ScreenImage* target = PixelPageOf(DrawingPage());
  if (target == nullptr) return;
  ScreenImage& page = *target;
  if (given & kLineFirstPointGiven) {
    PlaceGraphicsCursor(page, x1, y1, given & kLineFirstRelative);
  } else {
    x1 = page.graphicsX;
    y1 = page.graphicsY;
  }
  // The graphics cursor now stands on the first point.
  PlaceGraphicsCursor(page, x2, y2, given & kLineSecondRelative);
  if (!(given & kLineColorGiven)) colour = page.foreground;
  page.drawColor = colour;
  // With no pattern given, 0xFFFF has every bit set, so the line is solid.
  const auto bits = static_cast<std::uint16_t>((given & kLinePatternGiven) ? pattern : 0xFFFFu);
  switch (kind) {
    case kLineKind: TraceLine(page, x1, y1, x2, y2, colour, bits); break;
    case kBoxOutlineKind:
      // Each side is a separate TraceLine call, so each side starts the pattern afresh.
      TraceLine(page, x1, y1, x2, y1, colour, bits);
      TraceLine(page, x2, y1, x2, y2, colour, bits);
      TraceLine(page, x2, y2, x1, y2, colour, bits);
      TraceLine(page, x1, y2, x1, y1, colour, bits);
      break;
    // A filled box takes no pattern.
    case kFilledBoxKind: FillBox(page, x1, y1, x2, y2, colour); break;
    // An unknown kind draws nothing, but the graphics cursor and drawColor have already changed.
    default: break;
  }
}

}  // namespace terrivox
