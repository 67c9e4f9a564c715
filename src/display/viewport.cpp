/*
 * Places the frame in the window and maps frame rectangles to window pixels. When windowed or on
 * an exact fit, the frame sits at its own size in the top-left corner. With square pixels and a
 * differing aspect, it gets a centred, letterboxed rectangle. Otherwise it fills the whole window.
 * The scales come from the chosen rectangle's size.
 */
#include "display/viewport.h"

#include <cmath>

#include "display/presentation.h"

namespace terrivox {

Viewport ComputeViewport(std::int32_t frameWidth, std::int32_t frameHeight, std::int32_t windowWidth,
                         std::int32_t windowHeight, std::int32_t fullScreenMode, bool smoothScaling) {
  Viewport viewport;
  const bool scalingAllowed = fullScreenMode == kFullScreenStretched || fullScreenMode == kFullScreenSquarePixels;
  const bool exactFit = frameWidth == windowWidth && frameHeight == windowHeight;
  // Smoothing applies only in the full-screen modes, and only when the frame is actually scaled.
  viewport.smooth = scalingAllowed && smoothScaling && !exactFit;
  // The aspects are held as singles; the arithmetic on them is extended, so
  // 1280 / 1.60000002f is 799.99998..., which truncates to 799.
  const float windowAspect = static_cast<float>(windowWidth) / static_cast<float>(windowHeight);
  const float frameAspect = static_cast<float>(frameWidth) / static_cast<float>(frameHeight);
  const long double aspect = frameAspect;
  if (exactFit || !scalingAllowed) {
    // The frame at its own size in the top-left corner.
    viewport.x1 = frameWidth - 1;
    viewport.y1 = frameHeight - 1;
  } else if (fullScreenMode == kFullScreenSquarePixels && windowAspect != frameAspect) {
    if (windowAspect > frameAspect) {
      // For a 640×400 frame in a 1920×1080 window, 1.777 > 1.6, so the width is 1728, x0 is 960 −
      // 864 = 96 and x1 is 1823.
      const auto width = static_cast<std::int32_t>(windowHeight * aspect);
      viewport.x0 = windowWidth / 2 - width / 2;
      viewport.x1 = viewport.x0 + width - 1;
      viewport.y1 = windowHeight - 1;
      viewport.bars = Bars::LeftRight;
    } else {
      // For a 640×400 frame in a 1280×1024 window, the height is 799, y0 is 512 − 399 = 113 and y1
      // is 911.
      const auto height = static_cast<std::int32_t>(windowWidth / aspect);
      viewport.y0 = windowHeight / 2 - height / 2;
      viewport.y1 = viewport.y0 + height - 1;
      viewport.x1 = windowWidth - 1;
      viewport.bars = Bars::TopBottom;
    }
  } else {
    viewport.x1 = windowWidth - 1;
    viewport.y1 = windowHeight - 1;
  }
  // The scale is the viewport size over the frame size, for example 1728 / 640 = 2.7.
  viewport.scaleX = static_cast<float>(viewport.x1 - viewport.x0 + 1) / static_cast<float>(frameWidth);
  viewport.scaleY = static_cast<float>(viewport.y1 - viewport.y0 + 1) / static_cast<float>(frameHeight);
  return viewport;
}

WindowRect MapFrameRect(const Viewport& viewport, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                        std::int32_t y1) {
  WindowRect rect;
  rect.left = viewport.x0 + static_cast<std::int32_t>(std::nearbyint(static_cast<float>(x0) * viewport.scaleX));
  rect.top = viewport.y0 + static_cast<std::int32_t>(std::nearbyint(static_cast<float>(y0) * viewport.scaleY));
  // Adding 0.99 before truncating rounds the size up unless its fraction is at most 0.01. At scale
  // 2.7, a one-pixel-wide rectangle gives 3.69, which becomes 3.
  rect.width = static_cast<std::int32_t>(static_cast<float>(x1 - x0 + 1) * viewport.scaleX + 0.99f);
  rect.height = static_cast<std::int32_t>(static_cast<float>(y1 - y0 + 1) * viewport.scaleY + 0.99f);
  return rect;
}

}  // namespace terrivox
