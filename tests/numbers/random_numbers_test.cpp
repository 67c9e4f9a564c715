#include "numbers/random_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "frame/runtime_errors.h"
#include "headless/headless_machine.h"
#include "platform/bit_cast.h"

namespace terrivox {
namespace {

// The generator's state behind a result: the result is state / 2^24, exact.
std::uint32_t StateOf(float result) { return static_cast<std::uint32_t>(result * 16777216.0); }

float Draw() { return NextRandom(0, 0); }

TEST(NextRandom, UnseededSequenceFromTheStartingState) {
  HeadlessMachine machine;
  const float first = Draw();
  const float second = Draw();
  const float third = Draw();
  EXPECT_EQ(first, 0.7055475115776062f);
  EXPECT_EQ(StateOf(first), 11837123u);
  EXPECT_EQ(second, 0.5334240198135376f);
  EXPECT_EQ(StateOf(second), 8949370u);
  EXPECT_EQ(third, 0.5795186161994934f);
  EXPECT_EQ(StateOf(third), 9722709u);
}

TEST(NextRandom, AFreshMachineStartsTheSequenceAgain) {
  float first = 0;
  {
    HeadlessMachine machine;
    first = Draw();
    Draw();
  }
  HeadlessMachine machine;
  EXPECT_EQ(Draw(), first);
}

TEST(SeedRandom, NoonFromTheStartingState) {
  HeadlessMachine machine;
  SeedRandom(43200, kSeedValueGiven);
  // h = 40E51800, t = 40E558E5: bits 8-23 become 58E5, the low byte of the
  // starting state (00) stays.
  EXPECT_EQ(StateOf(NextRandom(0, kRandomArgumentGiven)), 5825792u);
  EXPECT_EQ(Draw(), 0.5505334734916687f);
  EXPECT_EQ(Draw(), 0.5140911340713501f);
}

TEST(SeedRandom, ValueFormKeepsTheLowByteAndResetFormClearsIt) {
  HeadlessMachine machine;
  ASSERT_EQ(StateOf(Draw()), 11837123u);  // 0xB49EC3
  SeedRandom(43200, kSeedValueGiven);
  EXPECT_EQ(StateOf(NextRandom(0, kRandomArgumentGiven)), 0x58E5C3u);
  SeedRandom(43200, kSeedReset);
  EXPECT_EQ(StateOf(NextRandom(0, kRandomArgumentGiven)), 0x58E500u);
}

TEST(SeedRandom, UsesTheHighWordOfTheDoubleFoldedOnItself) {
  HeadlessMachine machine;
  struct Case {
    double seed;
    std::uint32_t bits8To23;
  } cases[] = {
      {0.0, 0x0000},             // h = 00000000
      {1.0, 0x3FF0},             // h = 3FF00000: t = 3FF03FF0
      {-2.0, 0xC000},            // h = C0000000: t = C000C000
      {43200.01, 0x58E5},        // the low 32 bits of the double do not count: as 43200
      {43200.0546875, 0x58E4},   // h = 40E51801: the timer value at 12:00:00.030
      {1e300, 0xE43C ^ 0x7E37},  // h = 7E37E43C
  };
  for (const Case& c : cases) {
    SeedRandom(c.seed, kSeedReset);
    EXPECT_EQ(StateOf(NextRandom(0, kRandomArgumentGiven)), c.bits8To23 << 8) << c.seed;
  }
}

TEST(NextRandom, NegativeArgumentReseedsFromItsBitPattern) {
  HeadlessMachine machine;
  Draw();
  // BF800000: 800000 + BF = 8388799 before the step.
  const float value = NextRandom(-1, kRandomArgumentGiven);
  EXPECT_EQ(value, 0.2240070104598999f);
  EXPECT_EQ(StateOf(value), (8388799u * 16598013u + 12820163u) & 0xFFFFFFu);
  EXPECT_EQ(NextRandom(-1, kRandomArgumentGiven), value);
  Draw();
  EXPECT_EQ(NextRandom(-1, kRandomArgumentGiven), value);
  // The draws after it follow from the reseeded state.
  const float after = Draw();
  EXPECT_EQ(StateOf(after), (StateOf(value) * 16598013u + 12820163u) & 0xFFFFFFu);
}

TEST(NextRandom, ZeroRepeatsTheLastDrawAndNanSteps) {
  HeadlessMachine machine;
  const float drawn = Draw();
  EXPECT_EQ(NextRandom(0, kRandomArgumentGiven), drawn);
  EXPECT_EQ(NextRandom(-0.0f, kRandomArgumentGiven), drawn);
  EXPECT_EQ(NextRandom(0, kRandomArgumentGiven), drawn);
  // Positive arguments step like no argument; a NaN is not 0 and not below 0.
  const float stepped = NextRandom(7.5f, kRandomArgumentGiven);
  EXPECT_EQ(StateOf(stepped), 8949370u);
  const float afterNan = NextRandom(std::numeric_limits<float>::quiet_NaN(), kRandomArgumentGiven);
  EXPECT_EQ(StateOf(afterNan), 9722709u);
}

TEST(NextRandom, TheTopStateStaysBelowOne) {
  HeadlessMachine machine;
  // BFC4C42D reseeds to C4C4EC, whose step is FFFFFF.
  const float top = NextRandom(BitCast<float>(0xBFC4C42Du), kRandomArgumentGiven);
  EXPECT_EQ(StateOf(top), 0xFFFFFFu);
  EXPECT_EQ(top, 0.99999994f);
  EXPECT_LT(top, 1.0f);
}

TEST(RandomNumbers, DoNothingWhileAnErrorIsPending) {
  HeadlessMachine machine;
  RaiseError(kIllegalFunctionCall);
  EXPECT_EQ(Draw(), 0.0f);
  SeedRandom(43200, kSeedValueGiven);
  ClearPendingError();
  // Neither the draw nor the seeding touched the state.
  EXPECT_EQ(Draw(), 0.7055475115776062f);
}

}  // namespace
}  // namespace terrivox
