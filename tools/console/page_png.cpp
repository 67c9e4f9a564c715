/*
 * Looks up each pixel of the visible page in its palette to build 8-bit RGB rows, then writes them
 * as a PNG through libpng's simplified API, with the file opened and finished by SaveFile. A
 * missing visible page or a text page is refused with a message before any file is touched.
 */
#include "page_png.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "save_file.h"
#include "screen/screen_image.h"

namespace terrivox::console {

bool SavePagePng(const std::string& path, std::string* problem) {
  const ScreenImage* page = VisiblePage();
  if (page == nullptr || page->isText) {
    *problem = "the visible page is not a pixel page (select mode 7 first)";
    return false;
  }
  const int width = page->width;
  const int height = page->height;
  std::vector<png_byte> rgb(static_cast<std::size_t>(width) * height * 3);
  for (int index = 0; index < width * height; ++index) {
    // Each pixel byte indexes the palette, and the shifts take bits 16–23, 8–15 and 0–7 as red,
    // green and blue, so 0x1020FF gives 16, 32 and 255.
    const std::uint32_t colour = page->palette[LoadByte(page->pixels[index])];
    rgb[index * 3 + 0] = static_cast<png_byte>(colour >> 16);
    rgb[index * 3 + 1] = static_cast<png_byte>(colour >> 8);
    rgb[index * 3 + 2] = static_cast<png_byte>(colour);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // libpng's own file writer removes the path when a write fails: the file
  // is written through SaveFile instead, which leaves the path alone.
  return SaveFile(
      path,
      [&](std::FILE* file, std::string* writeProblem) {
        if (png_image_write_to_stdio(&image, file, 0, rgb.data(), width * 3, nullptr)) return true;
        *writeProblem = std::string("cannot write ") + path + ": " + image.message;
        return false;
      },
      problem);
}

}  // namespace terrivox::console
