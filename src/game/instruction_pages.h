#pragma once
// The texts of the title page and the five instruction pages, with their
// text positions, in the order they are printed.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace terrivox::game {

struct PlacedLine {
  std::int32_t row;
  std::int32_t column;
  std::string_view text;
};

// The welcome block, printed from row 8, column 1, one line after another.
constexpr std::size_t kTitleLineCount = 8;
std::span<const std::string_view, kTitleLineCount> TitleLines();

constexpr std::string_view kVersionLine = "Version 2021f  CGA:  320x200";
constexpr std::string_view kAuthorLine = "JK Vellanor";
constexpr std::string_view kCreditsLine = "TERRIVOX, 2021";

// Pages 1 to 5; page 5 ends with the question whether to see them again.
constexpr int kInstructionPages = 5;
std::span<const PlacedLine> InstructionPage(int page);

}  // namespace terrivox::game
