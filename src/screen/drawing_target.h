#pragma once
// What every pixel-drawing operation does first: find its page, refusing a
// text page, and place the graphics cursor on the point it was given.

#include "frame/runtime_errors.h"
#include "screen/screen_image.h"

namespace terrivox {

// The page itself, or null when the operation must do nothing: while an
// error is pending, and on a text page (error 5 raised).
inline ScreenImage* PixelPageOf(ScreenImage& page) {
  if (ErrorPending()) return nullptr;
  if (page.isText) {
    RaiseError(kIllegalFunctionCall);
    return nullptr;
  }
  return &page;
}

// Makes (x, y) absolute (adding the graphics cursor when relative) and
// moves the graphics cursor there.
inline void PlaceGraphicsCursor(ScreenImage& page, float& x, float& y, bool relative) {
  if (relative) {
    x += page.graphicsX;
    y += page.graphicsY;
  }
  page.graphicsX = x;
  page.graphicsY = y;
}

}  // namespace terrivox
