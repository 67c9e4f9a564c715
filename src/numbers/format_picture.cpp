/*
 * Lays out one value through a picture made of literal text and fields. RunPicture walks the
 * picture from a start position and copies literal characters until it meets a field, which
 * FindNumericField or StringFieldWidth recognises. A numeric field goes to LayOutFixed or
 * LayOutWithExponent, which write the value's DecimalDigits. When the digit after the last one
 * shown is 5 or more, they round the digits in place and ask for a second layout, which does not
 * round again. The return value is where the next value's field starts in the picture, or 0 once
 * the picture's end is reached after the field.
 */
#include "numbers/format_picture.h"

#include <limits>

#include "frame/runtime_errors.h"

namespace terrivox {

namespace {

// Numeric or String says what kind of value waits for a field; Done means the value is written, so
// the next field ends the run.
enum class Mode { Numeric, String, Done };

// The openings of a field that fill with "*" or carry a "$", longest first.
struct Opening {
  std::string_view text;
  bool asteriskFill;
  bool dollar;
  // Integer positions the opening adds to the field.
  std::int32_t before;
};

constexpr Opening kOpenings[] = {
    {"**$", true, true, 2},
    {"**", true, false, 2},
    {"$$", false, true, 1},
};

const Opening* OpeningAt(std::string_view picture, std::size_t position) {
  for (const Opening& opening : kOpenings) {
    if (picture.substr(position, opening.text.size()) == opening.text) return &opening;
  }
  return nullptr;
}

// Appends `count` copies of a character; nothing for a count of 0 or below.
void AppendRepeated(std::string& text, std::int64_t count, char c) {
  if (count > 0) text.append(static_cast<std::size_t>(count), c);
}

// The digit that would be written next, for the rounding test: a leading
// zero still owed counts as "0".
bool NextDigitRoundsUp(const DecimalDigits& digits, std::int64_t next, std::int64_t zerosOwed) {
  // When leading zeros are still owed, the next shown digit would be a 0, so nothing rounds up;
  // past the last held digit the value is exact and nothing rounds either.
  if (zerosOwed > 0) return false;
  return next >= 0 && next < digits.count && digits.DigitOrZero(next) >= '5';
}

void AppendTrailingSign(const PictureField& field, bool negative, std::string& text) {
  if (field.trailingPlus) text += negative ? '-' : '+';
  if (field.trailingMinus) text += negative ? '-' : ' ';
}

// Layout without an exponent. Returns false when the digits were rounded
// and the field must be laid out again.
bool LayOutFixed(const PictureField& field, DecimalDigits& digits, bool rounded, std::string& text) {
  // Example: "###.##" with -1.5 has no explicit sign, so one integer position holds the "-": fill
  // " ", "-", "1", ".", "50" gives " -1.50", as wide as the picture.
  const bool explicitSign = field.leadingSign || field.trailingPlus || field.trailingMinus;
  std::int64_t before = field.before;
  bool signSlot = false;
  if (!explicitSign && digits.negative) {
    --before;
    signSlot = true;
  }
  std::int64_t width = 0;
  // With thousands, every fourth integer position is a comma: "#,###" gives width 5 and 4 digits,
  // and 1234 becomes "1,234".
  if (field.thousands) {
    width = before;
    before -= before / 4;
  }
  // A zero shows no integer digit when the field has no place for one.
  if (before == 0 && digits.IntegerDigits() == 1 && digits.DigitOrZero(0) == '0') --digits.exponent;
  const std::int64_t integerDigits = digits.IntegerDigits();
  bool overflow = false;
  // Too many integer digits: the field widens to hold them all and is marked with a leading "%".
  if (before < integerDigits) {
    before = integerDigits;
    overflow = true;
    if (field.thousands) width = before + (before - 1) / 3;
  }
  if (overflow) text += '%';
  if (field.leadingSign) text += digits.negative ? '-' : '+';
  if (!field.thousands) width = before;
  std::int64_t positions = integerDigits;
  // A value below 0.1 has a negative count of integer digits, and that count gives the zeros owed
  // right after the point: 0.05 (digits "5", exponent -2) shows ".05" in ".##".
  const std::int64_t zeros = positions < 0 ? -positions : 0;
  if (field.thousands) positions += (positions - 1) / 3;
  if (positions < 0) positions = 0;
  std::int64_t fill = width - positions;
  bool leadZero = false;
  // For a value below 1, a spare integer position shows a single 0, as in "0.50".
  if (positions == 0 && fill > 0) {
    leadZero = true;
    --fill;
  }
  AppendRepeated(text, fill, field.asteriskFill ? '*' : ' ');
  if (signSlot) text += '-';
  if (field.dollar) text += '$';
  if (leadZero) text += '0';
  std::int64_t next = 0;
  for (std::int64_t k = 0; k < positions; ++k) {
    if (field.thousands && (positions - k) % 4 == 0) {
      text += ',';
    } else {
      text += digits.DigitOrZero(next++);
    }
  }
  if (field.point) text += '.';
  std::int64_t zerosOwed = zeros;
  for (std::int32_t k = 0; k < field.decimals; ++k) {
    if (zerosOwed > 0) {
      text += '0';
      --zerosOwed;
    } else {
      text += digits.DigitOrZero(next++);
    }
  }
  // Example: "###.#" with 2.46 writes "  2.4", sees the 6, rounds the held digits to 2.5 and
  // returns false; the next call writes "  2.5".
  if (!rounded && NextDigitRoundsUp(digits, next, zerosOwed)) {
    digits.RoundUpAt(next - 1);
    return false;
  }
  AppendTrailingSign(field, digits.negative, text);
  return true;
}

// Layout with an exponent field. Returns false as LayOutFixed does.
bool LayOutWithExponent(const PictureField& field, DecimalDigits& digits, bool rounded, char exponentLetter,
                        std::string& text) {
  const bool explicitSign = field.leadingSign || field.trailingPlus || field.trailingMinus;
  std::int64_t before = field.before;
  std::int64_t decimals = field.decimals;
  bool point = field.point;
  bool reserved = !explicitSign;  // a position before the point kept for the sign
  char reservedShows = digits.negative ? '-' : ' ';
  // Without an explicit sign, one integer position is kept for the sign. If there is none to give,
  // a decimal gives way; if there are no decimals either, the point goes and one digit remains.
  if (reserved) {
    --before;
    if (before == -1) {
      --decimals;
      before = 0;
      if (decimals == 0) {
        point = false;
        before = 1;
      }
    }
  }
  if (before == 0 && digits.IntegerDigits() == 1 && digits.DigitOrZero(0) == '0') --digits.exponent;
  // A positive value needs no sign, so the kept position goes back to the digits, except that a
  // lone integer position in front of decimals shows a 0.
  if (reserved && !digits.negative && before <= 0) {
    ++before;
    reserved = false;  // the position holds a digit instead
    if (before == 1 && decimals > 0) {
      before = 0;
      reserved = true;
      reservedShows = '0';
    }
  }
  bool overflow = false;
  if (before == 0 && decimals == 0) {
    overflow = true;
    before = 1;
  }
  // The exponent is chosen so that exactly `before` digits stand before the point: "##.##^^^^"
  // with 1234.5 keeps one digit and a sign space, giving " 1.23E+03".
  const std::int64_t exponent = digits.IntegerDigits() - before;
  const std::string magnitude = std::to_string(exponent < 0 ? -exponent : exponent);
  std::int64_t exponentWidth = field.exponentWidth;
  // An exponent too long for its carets widens the exponent and marks the field with "%".
  if (static_cast<std::int64_t>(magnitude.size()) > exponentWidth) {
    overflow = true;
    exponentWidth = static_cast<std::int64_t>(magnitude.size());
  }
  if (overflow) text += '%';
  if (field.leadingSign) text += digits.negative ? '-' : '+';
  if (field.dollar) text += '$';
  if (reserved) text += reservedShows;
  std::int64_t next = 0;
  for (std::int64_t k = 0; k < before; ++k) text += digits.DigitOrZero(next++);
  if (point) text += '.';
  for (std::int64_t k = 0; k < decimals; ++k) text += digits.DigitOrZero(next++);
  if (!rounded && NextDigitRoundsUp(digits, next, 0)) {
    digits.RoundUpAt(next - 1);
    return false;
  }
  text += exponentLetter;
  text += exponent >= 0 ? '+' : '-';
  AppendRepeated(text, exponentWidth - static_cast<std::int64_t>(magnitude.size()), '0');
  text += magnitude;
  AppendTrailingSign(field, digits.negative, text);
  return true;
}

// The width of the string field at `position`: the whole text for "&"
// (given as -1), 1 for "!", the backslashes and the spaces between them for
// "\  \"; 0 when no string field starts there.
std::int64_t StringFieldWidth(std::string_view picture, std::size_t position) {
  const char c = picture[position];
  if (c == '&') return -1;
  if (c == '!') return 1;
  if (c != '\\') return 0;
  std::size_t at = position + 1;
  while (at < picture.size() && picture[at] == ' ') ++at;
  if (at < picture.size() && picture[at] == '\\') return static_cast<std::int64_t>(at - position + 1);
  return 0;
}

std::int32_t RunPicture(std::string_view picture, std::int32_t position, std::string& output,
                        DecimalDigits* number, char exponentLetter, const std::string_view* text) {
  const std::size_t size = picture.size();
  // An empty picture, or one too long for the int32 positions this returns, raises an illegal
  // function call.
  if (size == 0 || size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    RaiseError(kIllegalFunctionCall);
    return 0;
  }
  // A position outside the picture starts at its beginning.
  std::size_t at =
      position > 0 && static_cast<std::size_t>(position) < size ? static_cast<std::size_t>(position) : 0;
  // Only a run that starts past the beginning may wrap to the start once to look for a field.
  const bool fromStart = at == 0;
  bool wrapped = false;
  // A text value needs a string field and a number needs a numeric one; a field of the other kind
  // raises a type mismatch.
  Mode mode = text != nullptr ? Mode::String : Mode::Numeric;
  bool rounded = false;
  bool repeat = false;
  for (;;) {
    // The rounding flag lasts only for the repeated layout of one field.
    if (!repeat) rounded = false;
    repeat = false;
    PictureField field;
    std::size_t end = at;
    if (FindNumericField(picture, at, &field, &end)) {
      // The value is already written, so stop and return this field's start, where the next value
      // resumes.
      if (mode == Mode::Done) return static_cast<std::int32_t>(at);
      if (mode == Mode::String) {
        RaiseError(kTypeMismatch);
        return 0;
      }
      std::string attempt;
      const bool complete = field.exponentWidth != 0
                                ? LayOutWithExponent(field, *number, rounded, exponentLetter, attempt)
                                : LayOutFixed(field, *number, rounded, attempt);
      // The digits were rounded in place; the failed attempt is dropped and the same field is laid
      // out again.
      if (!complete) {
        rounded = true;
        repeat = true;
        continue;
      }
      output += attempt;
      at = end;
      mode = Mode::Done;
      // Reaching the picture's end right after the field returns 0, the start for the next value.
      if (at >= size) return 0;
      continue;
    }
    const std::int64_t stringWidth = StringFieldWidth(picture, at);
    if (stringWidth != 0) {
      if (mode == Mode::Done) return static_cast<std::int32_t>(at);
      if (mode == Mode::Numeric) {
        RaiseError(kTypeMismatch);
        return 0;
      }
      if (stringWidth < 0) {
        output += *text;
        at += 1;
      } else {
        const auto width = static_cast<std::size_t>(stringWidth);
        const std::string_view shown = text->substr(0, width);
        output += shown;
        // Fixed-width fields cut a longer text and pad a shorter one with spaces, so "!" shows
        // just the first character.
        output.append(width - shown.size(), ' ');
        at += width;
      }
      mode = Mode::Done;
      if (at >= size) return 0;
      continue;
    }
    // Literal text.
    if (picture[at] == '_' && at + 1 < size) ++at;
    // An underscore makes the character after it literal, even one that would start a field; an
    // underscore at the very end is copied as itself.
    output += picture[at];
    ++at;
    if (at >= size) {
      at = 0;
      if (mode == Mode::Done) return 0;
      // Round the whole picture without finding a field for the value.
      if (fromStart || wrapped) {
        // A run that started at the beginning or has already wrapped once has now crossed the
        // whole picture with no field for the value.
        RaiseError(kIllegalFunctionCall);
        return 0;
      }
      wrapped = true;
    }
  }
}

}  // namespace

bool FindNumericField(std::string_view picture, std::size_t position, PictureField* field, std::size_t* end) {
  *field = PictureField{};
  // state is 0 at the start, 1 after a leading "+", 2 in the integer positions, 3 after the point,
  // and 4 after the exponent carets.
  int state = 0;
  std::size_t at = position;
  auto lookingAt = [&](std::string_view pattern) { return picture.substr(at, pattern.size()) == pattern; };
  while (at < picture.size()) {
    const char c = picture[at];
    // Once a digit position has been seen, a "+" or "-" ends the field as its trailing sign.
    if (state >= 2 && (c == '+' || c == '-')) {
      (c == '+' ? field->trailingPlus : field->trailingMinus) = true;
      ++at;
      break;
    }
    if (state == 2 || state == 3) {
      if (lookingAt("^^^^^")) {
        field->exponentWidth = 3;
        state = 4;
        at += 5;
        continue;
      }
      if (lookingAt("^^^^")) {
        field->exponentWidth = 2;
        state = 4;
        at += 4;
        continue;
      }
    }
    if (state == 3 && c == '#') {
      ++field->decimals;
    } else if (state == 2 && c == ',') {
      field->thousands = true;
      ++field->before;
    } else if (state <= 2 && c == '#') {
      ++field->before;
      state = 2;
    } else if (state <= 2 && c == '.') {
      field->point = true;
      state = 3;
    } else if (const Opening* opening = state <= 1 ? OpeningAt(picture, at) : nullptr) {
      field->asteriskFill = opening->asteriskFill;
      field->dollar = opening->dollar;
      field->before = opening->before;
      state = 2;
      at += opening->text.size();
      continue;
    } else if (state == 0 && c == '+') {
      field->leadingSign = true;
      state = 1;
    } else {
      break;
    }
    ++at;
  }
  *end = at;
  // A lone "." or "+" stays literal text, because a field needs at least one digit position.
  return state >= 2 && std::int64_t{field->before} + field->decimals > 0;
}

std::int32_t FormatPicture(std::string_view picture, std::int32_t position, std::string& output,
                           DecimalDigits& number, char exponentLetter) {
  return RunPicture(picture, position, output, &number, exponentLetter, nullptr);
}

std::int32_t FormatPicture(std::string_view picture, std::int32_t position, std::string& output,
                           std::string_view text) {
  // The exponent letter is never used for text: a numeric field raises a type mismatch before any
  // numeric layout.
  return RunPicture(picture, position, output, nullptr, 'E', &text);
}

}  // namespace terrivox
