#pragma once
// Formatted numbers: a value laid out by a picture string (the game uses
// "###.#"). Each entry point appends to the output text and returns the
// picture position for the next value (0 at the end of the picture). While
// an error is pending it returns 0 and leaves the output alone; an infinity
// or a NaN is error 5 with nothing appended.
//
// For a formatted print: start with an empty text and position 0, pass each
// further value the position the previous call returned, then print the
// text (only what was produced before an error, without a line break, when
// one is pending).

#include <cstdint>
#include <string>
#include <string_view>

#include "numbers/numeric_conversion.h"

namespace terrivox {

std::int32_t FormatUsing(std::string_view picture, float value, std::int32_t position, std::string& output);
std::int32_t FormatUsing(std::string_view picture, double value, std::int32_t position, std::string& output);
std::int32_t FormatUsing(std::string_view picture, Extended value, std::int32_t position, std::string& output);
std::int32_t FormatUsing(std::string_view picture, std::int64_t value, std::int32_t position, std::string& output);
std::int32_t FormatUsing(std::string_view picture, std::uint64_t value, std::int32_t position,
                         std::string& output);
// A text value, for the string fields.
std::int32_t FormatUsing(std::string_view picture, std::string_view value, std::int32_t position,
                         std::string& output);

// The game's use: one single value laid out from the start of the picture;
// the text produced (up to an error, if one is raised).
std::string FormatUsing(std::string_view picture, float value);

}  // namespace terrivox
