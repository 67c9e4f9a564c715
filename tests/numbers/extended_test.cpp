// Extended precision gives the x87 unit's figures on every target: the
// cases below hold for the machine's `Extended` (x87 long double on x86-64,
// the rounded wide type in WebAssembly), and on x86-64 the rounded wide type
// over __float128 is compared with the x87 unit operation by operation.

#include "numbers/extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

namespace terrivox {
namespace {

// 2^n, exact in every binary type with room for the exponent.
constexpr long double Power2(int n) { return n >= 0 ? std::ldexp(1.0L, n) : std::ldexp(1.0L, n); }

template <typename E>
void CheckSums() {
  const E one = 1;
  // 1 + 2^-64 is halfway between 1 and 1 + 2^-63: to even, 1.
  EXPECT_TRUE(one + E(Power2(-64)) == one);
  // 1 + 2^-63 + 2^-64 is halfway too: to even, 1 + 2^-62.
  EXPECT_TRUE(E(1 + Power2(-63)) + E(Power2(-64)) == E(1 + Power2(-62)));
  // 1 + 2^-64 + 2^-120: past halfway, up (a 113-bit sum would round to the
  // halfway value first, and a second rounding to even would go down).
  EXPECT_TRUE(one + E(Power2(-64) + Power2(-120)) == E(1 + Power2(-63)));
  EXPECT_TRUE(one - E(Power2(-65) + Power2(-121)) == E(1 - Power2(-64)));
}

template <typename E>
void CheckProducts() {
  // (1 + 2^-32)^2 = 1 + 2^-31 + 2^-64: the last term is halfway, to even.
  const E a = 1 + Power2(-32);
  EXPECT_TRUE(a * a == E(1 + Power2(-31)));
  // (1 + 2^-32 + 2^-63)(1 + 2^-32) = 1 + 2^-31 + 2^-63 + 2^-64 + 2^-95:
  // past halfway, up to 1 + 2^-31 + 2^-62.
  EXPECT_TRUE(E(1 + Power2(-32) + Power2(-63)) * a == E(1 + Power2(-31) + Power2(-62)));
}

TEST(Extended, SumsRoundToSixtyFourBitsWithTiesToEven) { CheckSums<Extended>(); }
TEST(Extended, ProductsRoundToSixtyFourBitsWithTiesToEven) { CheckProducts<Extended>(); }

#if LDBL_MANT_DIG == 64 && defined(__SIZEOF_FLOAT128__) && defined(__x86_64__)
// The rounded wide type over __float128 against the x87 unit: random
// operands of every magnitude and sign, and operands close to each other
// (cancellation), each operation's bits the same.
TEST(Extended, TheRoundedWideTypeRoundsTheTiesAsTheX87UnitDoes) {
  CheckSums<RoundedExtended<__float128>>();
  CheckProducts<RoundedExtended<__float128>>();
}

TEST(Extended, TheRoundedWideTypeMatchesTheX87UnitOperationByOperation) {
  using Rounded = RoundedExtended<__float128>;
  std::mt19937_64 random(20261215);
  auto operand = [&]() -> long double {
    const std::uint64_t significand = random() | (std::uint64_t{1} << 63);
    const int exponent = static_cast<int>(random() % 200) - 100;
    long double value = std::ldexp(static_cast<long double>(significand), exponent - 63);
    if (random() & 1) value = -value;
    // Now and then a short significand, as the game's figures mostly are.
    if (random() % 4 == 0) value = std::nearbyint(value * 1024) / 1024;
    return value;
  };
  auto same = [](long double x87, Rounded wide) {
    const long double converted = static_cast<long double>(static_cast<__float128>(wide));
    return std::memcmp(&x87, &converted, 10) == 0 || (x87 == 0 && converted == 0);
  };
  int mismatches = 0;
  for (int i = 0; i < 200'000; ++i) {
    const long double a = operand();
    const long double b = (i % 8 == 0) ? a * (1 + std::ldexp(static_cast<long double>(random() % 1024), -60)) : operand();
    const Rounded wa = static_cast<__float128>(a);
    const Rounded wb = static_cast<__float128>(b);
    if (!same(a + b, wa + wb)) ++mismatches;
    if (!same(a - b, wa - wb)) ++mismatches;
    if (!same(a * b, wa * wb)) ++mismatches;
    if (b != 0 && !same(a / b, wa / wb)) ++mismatches;
    if (mismatches > 0) {
      ADD_FAILURE() << "operands " << static_cast<double>(a) << " and " << static_cast<double>(b);
      break;
    }
  }
  EXPECT_EQ(mismatches, 0);
}
#endif

}  // namespace
}  // namespace terrivox
