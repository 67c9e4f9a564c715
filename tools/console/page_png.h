#pragma once
// Writes the visible page as a PNG in its palette's colours.

#include <string>

namespace terrivox::console {

// False with a message when the file cannot be written.
bool SavePagePng(const std::string& path, std::string* problem);

}  // namespace terrivox::console
