/*
 * Writes the visible page, or a scaled-up rectangle of it, as an RGB PNG file. CopyVisiblePage
 * copies the page's colour indices and palette into a PagePicture. EncodePng checks the rectangle,
 * expands each index through the palette into scale-by-scale blocks of RGB, and encodes them in
 * memory with libpng's simplified interface. The save functions then pass those bytes to the
 * save-file writers, and failures before the write set problem here.
 */
#include "replay/page_png.h"

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "replay/save_file.h"
#include "screen/screen_image.h"

namespace terrivox {

namespace {
constexpr const char* kNotAPixelPage = "the visible page is not a pixel page (select mode 7 first)";
}  // namespace

bool CopyVisiblePage(PagePicture* picture) {
  const ScreenImage* page = VisiblePage();
  if (page == nullptr || page->isText || page->pixels == nullptr) return false;
  picture->width = page->width;
  picture->height = page->height;
  const std::size_t count = static_cast<std::size_t>(page->width) * page->height;
  picture->indices.resize(count);
  for (std::size_t i = 0; i < count; ++i) picture->indices[i] = LoadByte(page->pixels[i]);
  // Copies as many palette entries as the picture's palette holds.
  for (std::size_t i = 0; i < picture->palette.size(); ++i) picture->palette[i] = page->palette[i];
  return true;
}

namespace {

// The rectangle as a PNG file's bytes; false with a message when it leaves
// the page or cannot be encoded.
bool EncodePng(const PagePicture& picture, int x, int y, int width, int height, int scale,
               std::vector<png_byte>* png, std::string* problem) {
  // Rejects any rectangle outside the page and any scale below 1. For example, x 300 with width 30
  // fails on a 320-wide page, since 330 > 320.
  if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > picture.width || y + height > picture.height ||
      scale < 1) {
    *problem = "the rectangle does not lie on the page";
    return false;
  }
  const int outWidth = width * scale;
  const int outHeight = height * scale;
  std::vector<png_byte> rgb(static_cast<std::size_t>(outWidth) * outHeight * 3);
  for (int row = 0; row < outHeight; ++row) {
    for (int column = 0; column < outWidth; ++column) {
      // Output pixel (column, row) reads source pixel (x + column / scale, y + row / scale), so
      // with scale 3 output columns 0 to 2 all read column x.
      const std::size_t index = static_cast<std::size_t>(y + row / scale) * picture.width + x + column / scale;
      const std::uint32_t colour = picture.palette[picture.indices[index]];
      png_byte* out = &rgb[(static_cast<std::size_t>(row) * outWidth + column) * 3];
      // Red comes from bits 16 to 23 of the palette entry, green from 8 to 15 and blue from 0 to
      // 7; the byte casts drop the rest.
      out[0] = static_cast<png_byte>(colour >> 16);
      out[1] = static_cast<png_byte>(colour >> 8);
      out[2] = static_cast<png_byte>(colour);
    }
  }
  // Encoded in memory, and written by the caller, so that a failed write
  // says the system's reason (libpng's own writer says only "Write Error").
  auto encode = [&](void* memory, png_alloc_size_t* size) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(outWidth);
    image.height = static_cast<png_uint_32>(outHeight);
    image.format = PNG_FORMAT_RGB;
    if (png_image_write_to_memory(&image, memory, size, 0, rgb.data(), outWidth * 3, nullptr)) return true;
    *problem = std::string("cannot encode the picture: ") + image.message;
    return false;
  };
  png_alloc_size_t size = 0;
  // The first call, with no buffer, only measures the encoded size. The second writes into a
  // buffer of that size, and the final resize trims to the size actually written.
  if (!encode(nullptr, &size)) return false;
  png->resize(size);
  if (!encode(png->data(), &size)) return false;
  png->resize(size);
  return true;
}

bool WriteBytes(std::FILE* file, const std::vector<png_byte>& bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

}  // namespace

bool SavePicturePng(const std::string& path, const PagePicture& picture, int x, int y, int width, int height,
                    int scale, std::string* problem) {
  std::vector<png_byte> png;
  if (!EncodePng(picture, x, y, width, height, scale, &png, problem)) return false;
  // Through SaveFile, which leaves the path as it was when a write fails.
  return SaveFile(
      path, [&](std::FILE* file, std::string*) { return WriteBytes(file, png); }, problem);
}

bool SaveNewPicturePng(int descriptor, const std::string& path, const PagePicture& picture, int scale,
                       std::string* problem) {
  std::vector<png_byte> png;
  if (!EncodePng(picture, 0, 0, picture.width, picture.height, scale, &png, problem)) {
    // A failed encode never reaches WriteNewFile, so the new file's descriptor is closed and its
    // path removed here.
    close(descriptor);
    unlink(path.c_str());
    return false;
  }
  return WriteNewFile(
      descriptor, path, [&](std::FILE* file, std::string*) { return WriteBytes(file, png); }, problem);
}

bool SavePagePng(const std::string& path, std::string* problem) {
  PagePicture picture;
  if (!CopyVisiblePage(&picture)) {
    *problem = kNotAPixelPage;
    return false;
  }
  // The whole page, at scale 1.
  return SavePicturePng(path, picture, 0, 0, picture.width, picture.height, 1, problem);
}

bool SavePageRegionPng(const std::string& path, int x, int y, int width, int height, int scale,
                       std::string* problem) {
  PagePicture picture;
  if (!CopyVisiblePage(&picture)) {
    *problem = kNotAPixelPage;
    return false;
  }
  return SavePicturePng(path, picture, x, y, width, height, scale, problem);
}

}  // namespace terrivox
