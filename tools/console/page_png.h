#pragma once
// Writes the visible page as a PNG in its palette's colours.

#include <string>

namespace terrivox::console {

// False with a message when the file cannot be written.
bool SavePagePng(const std::string& path, std::string* problem);

// The rectangle of the visible page from (x, y), width × height page
// pixels, each drawn as scale × scale PNG pixels. False with a message when
// the rectangle leaves the page or the file cannot be written.
bool SavePageRegionPng(const std::string& path, int x, int y, int width, int height, int scale,
                       std::string* problem);

}  // namespace terrivox::console
