#pragma once
// Where the frame goes in the window: the viewport rectangle, the scale,
// smoothing and the letterbox bars.

#include <cstdint>

namespace terrivox {

enum class Bars : std::int32_t { None = 0, LeftRight = 1, TopBottom = 2 };

struct Viewport {
  std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // inclusive window pixels
  float scaleX = 1.0f, scaleY = 1.0f;
  bool smooth = false;
  Bars bars = Bars::None;
};

Viewport ComputeViewport(std::int32_t frameWidth, std::int32_t frameHeight, std::int32_t windowWidth,
                         std::int32_t windowHeight, std::int32_t fullScreenMode, bool smoothScaling);

// A frame rectangle (x0, y0)–(x1, y1) in frame pixels, mapped to window
// pixels through the viewport.
struct WindowRect {
  std::int32_t left, top, width, height;
};
WindowRect MapFrameRect(const Viewport& viewport, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                        std::int32_t y1);

}  // namespace terrivox
