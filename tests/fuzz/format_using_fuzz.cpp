// libFuzzer target: arbitrary pictures and values for the formatting entry
// points. Input: one byte choosing the value type, eight bytes of value
// bits, two bytes of picture position, then the picture itself (read in
// place, so a read past its end is caught by the address sanitizer).
//
// Build and run: scripts/run-fuzz.sh [seconds]

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "frame/runtime_errors.h"
#include "numbers/format_using.h"

using namespace terrivox;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kHeader = 11;
  if (size < kHeader) return 0;
  std::uint64_t bits = 0;
  std::memcpy(&bits, data + 1, sizeof(bits));
  std::int16_t position = 0;
  std::memcpy(&position, data + 9, sizeof(position));
  const std::string_view picture(reinterpret_cast<const char*>(data + kHeader), size - kHeader);
  static constexpr char kText[] = "Territory";

  std::string output;
  std::int32_t next = 0;
  switch (data[0] % 7) {
    case 0:
      next = FormatUsing(picture, std::bit_cast<float>(static_cast<std::uint32_t>(bits)), position, output);
      break;
    case 1: next = FormatUsing(picture, std::bit_cast<double>(bits), position, output); break;
    case 2: {
      // Extended values over their whole range: 48 bits of mantissa, 15 of exponent, a sign.
      Extended value =
          __builtin_ldexpl(static_cast<Extended>(bits >> 16), static_cast<int>(bits & 0x7FFF) - 16383 - 47);
      if ((bits & 0x8000) != 0) value = -value;
      next = FormatUsing(picture, value, position, output);
      break;
    }
    case 3: next = FormatUsing(picture, static_cast<std::int64_t>(bits), position, output); break;
    case 4: next = FormatUsing(picture, bits, position, output); break;
    case 5:
      next = FormatUsing(picture, static_cast<float>(static_cast<std::int32_t>(bits) % 2000000) / 1000, position,
                         output);
      break;
    default: next = FormatUsing(picture, std::string_view(kText, bits % sizeof(kText)), position, output); break;
  }
  const std::uint32_t error = PendingErrorNumber();
  ClearPendingError();
  if (error != 0 && error != 5 && error != 13) std::abort();
  if (next < 0 || (next > 0 && static_cast<std::size_t>(next) >= picture.size())) std::abort();
  if (error != 0 && next != 0) std::abort();
  // Literal text at most twice round the picture, then one field: up to
  // 4933 integer digits of an extended value and their separators.
  if (output.size() > 3 * picture.size() + 7000) std::abort();
  return 0;
}
