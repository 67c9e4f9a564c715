#pragma once
// Pictures of the visible page as PNG files in its palette's exact colours:
// for the console's SavePage, the icon tool and the window's screenshots.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace terrivox {

// A copy of a pixel page: its colour indices, row by row, and its palette.
struct PagePicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> indices;
  std::array<std::uint32_t, 256> palette{};  // 0xAARRGGBB
};

// Copies the visible page (any thread: the pixels are read as the frame
// builder reads them, so a picture taken while the program draws may show a
// primitive half drawn). False when the visible page is not a pixel page.
bool CopyVisiblePage(PagePicture* picture);

// Writes the rectangle of the picture from (x, y), width × height page
// pixels, each drawn as scale × scale PNG pixels. A failed write leaves the
// path as it was. False with a message when the rectangle leaves the page
// or the file cannot be written.
bool SavePicturePng(const std::string& path, const PagePicture& picture, int x, int y, int width, int height,
                    int scale, std::string* problem);

// The whole picture, scaled so, into a file just made at the path
// (CreateNewFile), whose descriptor it takes; the file is removed again when
// it cannot be written. False with a message naming the path and the reason.
bool SaveNewPicturePng(int descriptor, const std::string& path, const PagePicture& picture, int scale,
                       std::string* problem);

// The visible page, whole and at its size. False with a message when it is
// not a pixel page or the file cannot be written.
bool SavePagePng(const std::string& path, std::string* problem);

// The rectangle of the visible page, scaled as SavePicturePng.
bool SavePageRegionPng(const std::string& path, int x, int y, int width, int height, int scale,
                       std::string* problem);

}  // namespace terrivox
