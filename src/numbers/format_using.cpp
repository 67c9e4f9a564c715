/*
 * Converts each kind of value into DecimalDigits and hands it to FormatPicture, which appends the
 * laid-out text and returns the next picture position. Real values go through FormatReal, integers
 * through FormatInteger, and text goes straight to the string form of FormatPicture. Each path
 * returns 0 at once while an error is pending, so a chain of calls adds nothing after the first
 * error.
 */
#include "numbers/format_using.h"

#include "frame/runtime_errors.h"
#include "numbers/decimal_digits.h"
#include "numbers/format_picture.h"

namespace terrivox {

namespace {

template <typename Value>
std::int32_t FormatReal(std::string_view picture, Value value, std::int32_t position, std::string& output,
                        char exponentLetter) {
  if (ErrorPending()) return 0;
  DecimalDigits digits;
  // A value that FillDecimalDigits cannot express is kIllegalFunctionCall, with nothing appended.
  if (!FillDecimalDigits(value, &digits)) {
    RaiseError(kIllegalFunctionCall);
    return 0;
  }
  return FormatPicture(picture, position, output, digits, exponentLetter);
}

template <typename Value>
std::int32_t FormatInteger(std::string_view picture, Value value, std::int32_t position, std::string& output) {
  if (ErrorPending()) return 0;
  DecimalDigits digits;
  FillDecimalDigits(value, &digits);
  // Integers have no exponent letter of their own, so 'E' is passed.
  return FormatPicture(picture, position, output, digits, 'E');
}

}  // namespace

std::int32_t FormatUsing(std::string_view picture, float value, std::int32_t position, std::string& output) {
  // A float is widened to double for conversion but keeps the single-precision letter 'E'.
  return FormatReal(picture, static_cast<double>(value), position, output, 'E');
}

std::int32_t FormatUsing(std::string_view picture, double value, std::int32_t position, std::string& output) {
  return FormatReal(picture, value, position, output, 'D');
}

std::int32_t FormatUsing(std::string_view picture, Extended value, std::int32_t position, std::string& output) {
  return FormatReal(picture, value, position, output, 'F');
}

std::int32_t FormatUsing(std::string_view picture, std::int64_t value, std::int32_t position,
                         std::string& output) {
  return FormatInteger(picture, value, position, output);
}

std::int32_t FormatUsing(std::string_view picture, std::uint64_t value, std::int32_t position,
                         std::string& output) {
  return FormatInteger(picture, value, position, output);
}

std::int32_t FormatUsing(std::string_view picture, std::string_view value, std::int32_t position,
                         std::string& output) {
  if (ErrorPending()) return 0;
  return FormatPicture(picture, position, output, value);
}

std::string FormatUsing(std::string_view picture, float value) {
  std::string output;
  // Starts at position 0 and drops the returned position, so one value is laid out from the
  // picture's start, and output holds whatever was appended before any error.
  FormatUsing(picture, value, 0, output);
  return output;
}

}  // namespace terrivox
