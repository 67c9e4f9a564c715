// Arbitrary pictures and values thrown at the formatting entry points with a
// fixed seed: no crash, no read past the picture (each picture lives in a
// heap block of its own exact size, so the address sanitizer sees any read
// beyond it), no endless search, and only the errors the engine raises.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "frame/runtime_errors.h"
#include "headless/headless_machine.h"
#include "numbers/format_using.h"
#include "platform/bit_cast.h"

namespace terrivox {
namespace {

// A picture in a block of exactly its size.
class ExactPicture {
 public:
  explicit ExactPicture(const std::string& text)
      : size_(text.size()), bytes_(new char[text.size() + !text.size()]) {
    std::copy(text.begin(), text.end(), bytes_.get());
  }
  std::string_view view() const { return {bytes_.get(), size_}; }

 private:
  std::size_t size_;
  std::unique_ptr<char[]> bytes_;
};

std::string RandomPicture(std::mt19937& random) {
  // Field characters and their neighbours, weighted toward the fields.
  static constexpr std::string_view kPieces[] = {
      "#", "#", "#", ".", ",", "+",  "-",     "**", "$$", "**$", "^^^^", "^^^^^",
      "^", "*", "$", "&", "!", "\\", "\\ \\", " ",  "_",  "x",   "%",    "E",
  };
  std::uniform_int_distribution<int> length(0, 24);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
  std::string picture;
  for (int i = length(random); i > 0; --i) picture += kPieces[piece(random)];
  return picture;
}

TEST(FormatUsingRandom, ArbitraryPicturesAndValues) {
  HeadlessMachine machine;
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::uint64_t> bits;
  std::uniform_int_distribution<int> kind(0, 6);
  for (int round = 0; round < 8000; ++round) {
    const ExactPicture picture(RandomPicture(random));
    const std::string_view view = picture.view();
    const auto position = static_cast<std::int32_t>(static_cast<int>(bits(random) % (view.size() + 4)) - 2);
    std::string output;
    std::int32_t next = 0;
    const std::uint64_t pattern = bits(random);
    switch (kind(random)) {
      case 0:
        next = FormatUsing(view, BitCast<float>(static_cast<std::uint32_t>(pattern)), position, output);
        break;
      case 1:
        next = FormatUsing(view, static_cast<float>(static_cast<std::int32_t>(pattern) % 100000) / 100, position,
                           output);
        break;
      case 2: next = FormatUsing(view, BitCast<double>(pattern), position, output); break;
      case 3: {
        // Over the whole extended range: 48 bits of mantissa, 15 of exponent, a sign.
        Extended value =
            std::ldexp(static_cast<Extended>(pattern >> 16), static_cast<int>(pattern & 0x7FFF) - 16383 - 47);
        if ((pattern & 0x8000) != 0) value = -value;
        next = FormatUsing(view, value, position, output);
        break;
      }
      case 4: next = FormatUsing(view, static_cast<std::int64_t>(pattern), position, output); break;
      case 5: next = FormatUsing(view, pattern, position, output); break;
      default:
        next = FormatUsing(view, std::string_view("Territory").substr(0, pattern % 10), position, output);
        break;
    }
    const std::uint32_t error = PendingErrorNumber();
    ClearPendingError();
    ASSERT_TRUE(error == 0 || error == 5 || error == 13) << error << " for '" << view << "'";
    ASSERT_GE(next, 0) << view;
    ASSERT_LT(static_cast<std::size_t>(next), std::max<std::size_t>(view.size(), 1)) << view;
    if (error != 0) {
      ASSERT_EQ(next, 0) << view;
    }
    // Literal text at most twice round the picture, one field's text, and
    // the digits of the widest value with their separators.
    ASSERT_LE(output.size(), 3 * view.size() + 7000) << view;
  }
}

// Plain "###.##" pictures: the text is the value rounded to the field's
// decimals, in exactly the picture's width unless it overflows.
TEST(FormatUsingRandom, PlainFieldsHoldTheRoundedValue) {
  HeadlessMachine machine;
  std::mt19937 random(7);
  std::uniform_int_distribution<int> digits(1, 6);
  std::uniform_int_distribution<int> places(0, 4);
  std::uniform_real_distribution<double> magnitude(-7, 7);
  for (int round = 0; round < 20000; ++round) {
    const int before = digits(random);
    const int decimals = places(random);
    std::string picture(static_cast<std::size_t>(before), '#');
    if (decimals > 0) {
      // Two appends: GCC 12 at -O3 reports a false overflow inside
      // std::string for "." + std::string(...).
      picture += '.';
      picture.append(static_cast<std::size_t>(decimals), '#');
    }
    const double sign = random() & 1 ? -1 : 1;
    const auto value = static_cast<float>(sign * std::pow(10.0, magnitude(random)));
    const std::string text = FormatUsing(picture, value);
    ASSERT_FALSE(ErrorPending());
    const double shown = std::strtod(text.c_str() + (text[0] == '%'), nullptr);
    const double unit = std::pow(10.0, -decimals);
    ASSERT_LE(std::fabs(shown - value), unit / 2 + std::fabs(value) * 1e-15)
        << picture << " " << value << " '" << text << "'";
    if (text[0] != '%') {
      ASSERT_EQ(text.size(), picture.size()) << picture << " " << value << " '" << text << "'";
    } else {
      // Overflow only when the rounded value needs more positions.
      const double needed = std::floor(std::log10(std::fabs(shown))) + 1 + (value < 0);
      ASSERT_GT(needed, before) << picture << " " << value << " '" << text << "'";
    }
  }
}

}  // namespace
}  // namespace terrivox
