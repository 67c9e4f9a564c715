/*
 * Tests the numeric conversions. RoundToInteger sends ties to even under nearest rounding and
 * follows whatever rounding mode is current. It gives the most negative value of its result width
 * for NaN, infinity and any value that does not fit, and its Extended form returns 64 bits.
 * FloorValue, CheckSubscript and PowerOf are checked as well; the last two raise errors 9 and 5.
 * Tests that read or clear the pending error first create a HeadlessMachine.
 */
#include "numbers/numeric_conversion.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

#include "frame/runtime_errors.h"
#include "headless/headless_machine.h"

namespace terrivox {
namespace {

TEST(RoundToInteger, TiesGoToEven) {
  struct Case {
    double value;
    std::int32_t expected;
  } cases[] = {
      {0.5, 0},   {1.5, 2},        {2.5, 2},       {3.5, 4},     {-0.5, 0}, {-1.5, -2},
      {-2.5, -2}, {0.49999997, 0}, {2.5000002, 3}, {319.0, 319}, {-0.0, 0},
  };
  for (const Case& c : cases) {
    // The off-tie values such as 0.49999997 and 2.5000002 stay on the same side of the tie after
    // conversion to float, so all three forms expect the same result.
    EXPECT_EQ(RoundToInteger(static_cast<float>(c.value)), c.expected) << "single " << c.value;
    EXPECT_EQ(RoundToInteger(c.value), c.expected) << "double " << c.value;
    EXPECT_EQ(RoundToInteger(static_cast<Extended>(c.value)), c.expected) << "extended " << c.value;
  }
}

TEST(RoundToInteger, OutOfRangeAndNanGiveTheMostNegativeValue) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::int32_t min32 = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(RoundToInteger(2147483647.0), 2147483647);
  EXPECT_EQ(RoundToInteger(2147483647.5), min32);  // rounds to 2^31, which does not fit
  // -2^31 fits and is its own true result, yet equals the out-of-range value, so the result alone
  // cannot tell the two apart.
  EXPECT_EQ(RoundToInteger(-2147483648.0), min32);
  EXPECT_EQ(RoundToInteger(-2147483649.0), min32);
  EXPECT_EQ(RoundToInteger(3e9f), min32);
  EXPECT_EQ(RoundToInteger(nan), min32);
  EXPECT_EQ(RoundToInteger(static_cast<float>(nan)), min32);
  EXPECT_EQ(RoundToInteger(std::numeric_limits<double>::infinity()), min32);
  // The Extended form returns 64 bits, so its out-of-range result is the int64 minimum, not the
  // int32 one.
  EXPECT_EQ(RoundToInteger(static_cast<Extended>(nan)), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(RoundToInteger(-1e30L), std::numeric_limits<std::int64_t>::min());
}

TEST(RoundToInteger, EdgesOfThe32BitWidth) {
  const std::int32_t min32 = std::numeric_limits<std::int32_t>::min();
  const float floatBelowTwoTo31 = std::nextafter(2147483648.0f, 0.0f);  // 2147483520
  EXPECT_EQ(RoundToInteger(floatBelowTwoTo31), 2147483520);
  EXPECT_EQ(RoundToInteger(2147483648.0f), min32);
  EXPECT_EQ(RoundToInteger(-2147483648.0f), min32);
  EXPECT_EQ(RoundToInteger(std::nextafter(-2147483648.0f, 0.0f)), -2147483520);
  // The next float below -2^31 is -2147483904, since floats there are 256 apart, and that no
  // longer fits.
  EXPECT_EQ(RoundToInteger(std::nextafter(-2147483648.0f, -3e9f)), min32);
  EXPECT_EQ(RoundToInteger(std::numeric_limits<float>::infinity()), min32);
  EXPECT_EQ(RoundToInteger(-std::numeric_limits<float>::infinity()), min32);
  EXPECT_EQ(RoundToInteger(-std::numeric_limits<double>::infinity()), min32);

  struct Case {
    double value;
    std::int32_t expected;
  } cases[] = {
      {2147483646.5, 2147483646},  // a tie goes to the even neighbour, also at the top
      {2147483647.49, 2147483647},
      {-2147483647.4, -2147483647},
      {-2147483647.5, min32},   // rounds to -2^31, which fits
      {-2147483648.5, min32},   // also rounds to -2^31
      {-2147483648.51, min32},  // rounds below -2^31: does not fit
      {-0.5, 0},
      {0.5, 0},
      {-1.5, -2},
      {1e-300, 0},
      {-1e-300, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundToInteger(c.value), c.expected) << c.value;
}

// The conversions round in the current mode, whatever it is; the program
// only ever runs with nearest-value rounding.
TEST(RoundToInteger, FollowsTheCurrentRoundingMode) {
  // volatile keeps the conversions from being folded at compile time under the default mode, so
  // they really run in the modes set below.
  volatile float single = 2.5f;
  volatile double twice = -2.5;
  volatile Extended extended = 2.5L;
  ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
  const std::int32_t singleUp = RoundToInteger(single);
  const std::int32_t doubleUp = RoundToInteger(twice);
  const std::int64_t extendedUp = RoundToInteger(extended);
  ASSERT_EQ(std::fesetround(FE_DOWNWARD), 0);
  const std::int32_t singleDown = RoundToInteger(single);
  const std::int32_t doubleDown = RoundToInteger(twice);
  const std::int64_t extendedDown = RoundToInteger(extended);
  // Nearest mode is restored before any expectation, so the checks below and later tests run in
  // it; upward rounding takes -2.5 to -2 and downward to -3.
  ASSERT_EQ(std::fesetround(FE_TONEAREST), 0);
  EXPECT_EQ(singleUp, 3);
  EXPECT_EQ(doubleUp, -2);
  EXPECT_EQ(extendedUp, 3);
  EXPECT_EQ(singleDown, 2);
  EXPECT_EQ(doubleDown, -3);
  EXPECT_EQ(extendedDown, 2);
  // Back in nearest mode the ties go to even again: 2.5 gives 2 and -2.5 gives -2.
  EXPECT_EQ(RoundToInteger(single), 2);
  EXPECT_EQ(RoundToInteger(twice), -2);
}

TEST(RoundToInteger, ExtendedFormGivesUnsignedPatternsFromTwoTo63) {
  EXPECT_EQ(RoundToInteger(9223372036854775807.0L), std::numeric_limits<std::int64_t>::max());
  // 2^63 does not fit int64 but comes back as its bit pattern, which reads as 2^63 once cast to
  // unsigned.
  EXPECT_EQ(static_cast<std::uint64_t>(RoundToInteger(9223372036854775808.0L)), 9223372036854775808ull);
  EXPECT_EQ(static_cast<std::uint64_t>(RoundToInteger(18446744073709551615.0L)), 18446744073709551615ull);
  // 2^64 is past even the unsigned range, so it falls to the out-of-range value.
  EXPECT_EQ(RoundToInteger(18446744073709551616.0L), std::numeric_limits<std::int64_t>::min());
}

TEST(FloorValue, WholePart) {
  // Floor goes toward minus infinity, so -0.5 gives -1, not 0.
  EXPECT_EQ(FloorValue(-0.5f), -1.0L);
  EXPECT_EQ(FloorValue(453.6f), 453.0L);
  EXPECT_EQ(FloorValue(7.0f), 7.0L);
}

TEST(CheckSubscript, RoundsThenTestsTheRange) {
  HeadlessMachine machine;
  EXPECT_EQ(CheckSubscript(3.5f, 0, 5), 4);
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(CheckSubscript(1.0f, 1, 5), 0);
  // 3.5 rounds to 4, and bounds of 0 and 4 reject it, so the range is tested on the rounded value.
  EXPECT_EQ(CheckSubscript(3.5f, 0, 4), 0);
  EXPECT_EQ(PendingErrorNumber(), 9u);
  // Cleared so that the 9 read at the next check comes from that call alone.
  ClearPendingError();
  EXPECT_EQ(CheckSubscript(-1.0f, 0, 4), 0);  // a negative index is out of range too
  EXPECT_EQ(PendingErrorNumber(), 9u);
}

TEST(PowerOf, NegativeBaseNeedsAWholeExponent) {
  HeadlessMachine machine;
  EXPECT_EQ(PowerOf(-8, 3), -512.0L);
  EXPECT_FALSE(ErrorPending());
  // Compared as float so that rounding differences beyond single precision in the Extended result
  // do not count.
  EXPECT_EQ(static_cast<float>(PowerOf(2, 0.5L)), 1.41421354f);
  EXPECT_EQ(PowerOf(-8, 1.0L / 3), 0.0L);
  EXPECT_EQ(PendingErrorNumber(), 5u);
  ClearPendingError();
  EXPECT_EQ(PowerOf(-8, std::nanl("")), 0.0L);
  EXPECT_EQ(PendingErrorNumber(), 5u);
  ClearPendingError();
  // A zero base with a negative exponent gives infinity and raises no error.
  EXPECT_TRUE(std::isinf(PowerOf(0, -1)));
  EXPECT_FALSE(ErrorPending());
}

}  // namespace
}  // namespace terrivox
