#include "numbers/decimal_digits.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace terrivox {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a printed number: a sign position, digits, a point and digits, and
// (in exponent form) a letter, an optional sign and the exponent's digits.
// Anything else (the letters of an infinity or a NaN) fails.
bool ReadPrinted(std::string_view text, bool exponentForm, DecimalDigits* digits) {
  DecimalDigits read;
  read.negative = !text.empty() && text[0] == '-';
  std::size_t at = 1;
  auto take = [&](char c) {
    if (read.count >= DecimalDigits::kCapacity) return false;
    read.buffer[read.first + read.count++] = c;
    return true;
  };
  while (at < text.size() && IsDigit(text[at])) {
    if (!take(text[at++])) return false;
  }
  if (at >= text.size() || text[at] != '.') return false;
  ++at;
  while (at < text.size() && IsDigit(text[at])) {
    if (!take(text[at++])) return false;
    --read.exponent;
  }
  if (exponentForm) {
    if (at >= text.size()) return false;
    ++at;  // the exponent letter
    bool negativeExponent = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negativeExponent = text[at++] == '-';
    std::int32_t printed = 0;
    for (; at < text.size(); ++at) {
      if (!IsDigit(text[at]) || printed > 100'000) return false;
      printed = printed * 10 + (text[at] - '0');
    }
    read.exponent += negativeExponent ? -printed : printed;
  } else if (at != text.size()) {
    return false;
  }
  if (read.count == 0) return false;
  *digits = read;
  return true;
}

}  // namespace

bool DecimalDigits::IsZero() const {
  for (std::int32_t i = 0; i < count; ++i) {
    if (buffer[first + i] != '0') return false;
  }
  return true;
}

void DecimalDigits::RoundUpAt(std::int64_t index) {
  if (first == 0) {
    // Only one carry fits in front at a time: make room again.
    if (count >= kCapacity) return;
    std::memmove(buffer + kFront, buffer, static_cast<std::size_t>(count));
    first = kFront;
  }
  if (index >= count) index = count - 1;
  buffer[first - 1] = '0';
  std::int64_t at = index;
  for (; at >= -1; --at) {
    char& digit = buffer[first + at];
    if (digit != '9') {
      ++digit;
      break;
    }
    digit = '0';
  }
  if (buffer[first - 1] != '0') {
    --first;
    ++count;
  }
}

bool FillDecimalDigits(double value, DecimalDigits* digits) {
  char text[320];
  const int length = std::snprintf(text, sizeof(text), "% .255E", value);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof(text)) return false;
  return ReadPrinted(std::string_view(text, static_cast<std::size_t>(length)), true, digits);
}

bool FillDecimalDigits(Extended value, DecimalDigits* digits) {
  static_assert(sizeof(DecimalDigits::buffer) >= 5 + 4933 + 255);
  char text[DecimalDigits::kCapacity + 64];
  const int length = std::snprintf(text, sizeof(text), "% .255Lf", static_cast<long double>(value));
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof(text)) return false;
  if (!ReadPrinted(std::string_view(text, static_cast<std::size_t>(length)), false, digits)) return false;
  // Fixed notation prints "0." in front of a value below 1; drop such
  // leading zeros so that the first digit is significant, as in the other
  // forms (a zero keeps its digits).
  if (!digits->IsZero()) {
    while (digits->buffer[digits->first] == '0') {
      ++digits->first;
      --digits->count;
    }
    // Keep the front room for a carry.
    std::memmove(digits->buffer + DecimalDigits::kFront, digits->buffer + digits->first,
                 static_cast<std::size_t>(digits->count));
    digits->first = DecimalDigits::kFront;
  }
  return true;
}

void FillDecimalDigits(std::int64_t value, DecimalDigits* digits) {
  char text[32];
  const int length = std::snprintf(text, sizeof(text), "% " PRId64, value);
  *digits = DecimalDigits{};
  digits->negative = text[0] == '-';
  for (int i = 1; i < length; ++i) digits->buffer[digits->first + digits->count++] = text[i];
}

void FillDecimalDigits(std::uint64_t value, DecimalDigits* digits) {
  char text[32];
  const int length = std::snprintf(text, sizeof(text), "%" PRIu64, value);
  *digits = DecimalDigits{};
  for (int i = 0; i < length; ++i) digits->buffer[digits->first + digits->count++] = text[i];
}

}  // namespace terrivox
