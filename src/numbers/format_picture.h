#pragma once
// The picture engine behind formatted numbers: finds the field for a value
// in a picture string, lays the value out in it, and copies the literal
// text around it.
//
// Numeric fields: "#" digit positions, "." the point, "," thousands
// separators, a leading "+" or a trailing "+" or "-" for the sign, "**"
// asterisk fill, "$$" and "**$" a dollar sign, "^^^^" or "^^^^^" an exponent.
// String fields: "&" the whole text, "!" its first character, "\  \" as many
// characters as the backslashes and the spaces between them. "_" makes the
// next character literal.

#include <cstdint>
#include <string>
#include <string_view>

#include "numbers/decimal_digits.h"

namespace terrivox {

// One numeric field parsed from a picture.
struct PictureField {
  bool leadingSign = false;        // "+" in front: a sign before the number
  bool dollar = false;             // "$$" or "**$": "$" directly before the digits
  bool asteriskFill = false;       // "**" or "**$": leading positions filled with "*"
  std::int32_t before = 0;         // digit positions before the point
  bool thousands = false;          // a "," among them
  bool point = false;              // a "." in the field
  std::int32_t decimals = 0;       // "#" after the point
  std::int32_t exponentWidth = 0;  // 0, 2 for "^^^^", 3 for "^^^^^"
  bool trailingPlus = false;       // "+" at the end: "-" or "+" after the number
  bool trailingMinus = false;      // "-" at the end: "-" or a space after the number
};

// The numeric field that starts at `position`, if one does; *end is the
// position after the characters the search took.
bool FindNumericField(std::string_view picture, std::size_t position, PictureField* field, std::size_t* end);

// Lays the number out at the first numeric field from `position` and
// appends the text (literal text included) to `output`. Returns the position
// of the field for the next value, or 0 at the end of the picture or on an
// error: 5 when the picture holds no field, 13 when the field met is a
// string field. `exponentLetter` is written before the exponent of an
// exponent field ("E" single, "D" double, "F" extended). The digits may be
// changed by rounding.
std::int32_t FormatPicture(std::string_view picture, std::int32_t position, std::string& output,
                           DecimalDigits& number, char exponentLetter);

// The same for a text value, which takes a string field; a numeric field is
// error 13.
std::int32_t FormatPicture(std::string_view picture, std::int32_t position, std::string& output,
                           std::string_view text);

}  // namespace terrivox
