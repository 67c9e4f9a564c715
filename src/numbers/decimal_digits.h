#pragma once
// A number while a picture lays it out: its decimal digits, most significant
// first, and the exponent of the last one, taken from the exact decimal
// expansion of the value.

#include <cstdint>

#include "numbers/numeric_conversion.h"

namespace terrivox {

struct DecimalDigits {
  // Enough for an extended value in fixed notation with 255 decimals
  // (4933 integer digits at most), and for a carry or two in front.
  static constexpr std::int32_t kCapacity = 5200;
  static constexpr std::int32_t kFront = 2;

  char buffer[kFront + kCapacity] = {};
  std::int32_t first = kFront;  // index in buffer of the first digit
  std::int32_t count = 0;       // digits held
  std::int32_t exponent = 0;    // value = (digits as an integer) x 10^exponent
  bool negative = false;        // set for a negative zero too

  // Digits before the decimal point; zero or negative below 1.
  std::int64_t IntegerDigits() const { return std::int64_t{count} + exponent; }
  // The digit at an index, or "0" past the last one.
  char DigitOrZero(std::int64_t index) const { return index >= 0 && index < count ? buffer[first + index] : '0'; }
  bool IsZero() const;

  // Adds one unit in the digit at `index` (-1: the position in front of the
  // first digit), carrying toward the front. A carry out of the first digit
  // adds a digit in front, so the integer digits grow by one.
  void RoundUpAt(std::int64_t index);
};

// Single and double values (a single widened to double): the exact decimal
// expansion to 256 significant digits, as "% .255E" prints it. False (and
// nothing filled) for an infinity or a NaN.
bool FillDecimalDigits(double value, DecimalDigits* digits);
// Extended values: fixed notation with 255 decimals, as "% .255Lf" prints it.
bool FillDecimalDigits(Extended value, DecimalDigits* digits);
// 64-bit integers: their decimal text, exponent 0.
void FillDecimalDigits(std::int64_t value, DecimalDigits* digits);
void FillDecimalDigits(std::uint64_t value, DecimalDigits* digits);

}  // namespace terrivox
