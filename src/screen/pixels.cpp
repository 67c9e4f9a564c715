/*
 * SetPixel finds the drawing page, moves the graphics cursor and stores the pixel when it lies on
 * the page. ReadPixel reads the source page and returns either a pixel's colour or a graphics
 * cursor coordinate, whichever the form asks for.
 */
#include "screen/pixels.h"

#include "frame/runtime_errors.h"
#include "numbers/numeric_conversion.h"
#include "screen/drawing_target.h"

namespace terrivox {

void SetPixel(float x, float y, std::uint32_t colour, std::uint32_t given) {
  ScreenImage* target = PixelPageOf(DrawingPage());
  if (target == nullptr) return;
  ScreenImage& page = *target;
  PlaceGraphicsCursor(page, x, y, given & kPixelRelative);
  if (!(given & kPixelColorGiven)) colour = page.foreground;
  page.drawColor = colour;
  const std::int32_t px = RoundToInteger(page.graphicsX);
  const std::int32_t py = RoundToInteger(page.graphicsY);
  // The test is against the page bounds, not the clipping rectangle, because StorePixel makes no
  // bounds test of its own.
  if (px >= 0 && px < page.width && py >= 0 && py < page.height) StorePixel(page, px, py, colour);
}

// There is no pending-error check here, unlike SetPixel; only a text page raises error 5.
float ReadPixel(float x, float y, std::int32_t form) {
  const ScreenImage& page = SourcePage();
  if (page.isText) {
    RaiseError(kIllegalFunctionCall);
    return 0;
  }
  if (form == kReadPixelColor) {
    const std::int32_t px = RoundToInteger(x);
    const std::int32_t py = RoundToInteger(y);
    // A point outside the clipping rectangle reads as -1, not as an error.
    if (px < page.clipLeft || px > page.clipRight || py < page.clipTop || py > page.clipBottom) return -1;
    const std::size_t offset = static_cast<std::size_t>(py) * page.width + static_cast<std::size_t>(px);
    // The stored byte is masked, so only the page's colour bits come back.
    return static_cast<float>(LoadByte(page.pixels[offset]) & page.colorMask);
  }
  if (form != kReadCursorCoordinate) {
    RaiseError(kIllegalFunctionCall);
    return 0;
  }
  // Form 0: with no viewport or window, the physical (0, 1) and logical
  // (2, 3) coordinates of the graphics cursor are the same.
  switch (RoundToInteger(x)) {
    // x is rounded first; for example, 2.2 selects case 2 and returns graphicsX.
    case 0:
    case 2: return page.graphicsX;
    case 1:
    case 3: return page.graphicsY;
    default: RaiseError(kIllegalFunctionCall); return 0;
  }
}

}  // namespace terrivox
