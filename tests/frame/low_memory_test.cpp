#include "frame/low_memory.h"

#include <gtest/gtest.h>

#include "display/key_down_up.h"
#include "display/tick_count.h"
#include "frame/runtime_errors.h"
#include "headless/headless_machine.h"
#include "headless/machine_clock.h"
#include "numbers/day_clock.h"

namespace terrivox {
namespace {

TEST(LowMemory, QueueBytesAtStartUpThroughSegmentZero) {
  HeadlessMachine machine;
  SetSegment(0, 1);
  EXPECT_EQ(PeekByte(1050), 30);
  EXPECT_EQ(PeekByte(1051), 0);
  EXPECT_EQ(PeekByte(1052), 30);
  EXPECT_EQ(PeekByte(1053), 0);
  for (KeyCode key : {'a', 'b', 'c'}) KeyDown(key);
  EXPECT_EQ(PeekByte(1052), 36);
  EXPECT_FALSE(ErrorPending());
}

TEST(SetSegment, BasesAndErrors) {
  struct Case {
    std::int32_t segment;
    std::uint32_t given;
    std::int32_t base;  // -1: error 6, base unchanged
  } cases[] = {
      {0, 1, 0},         {0x50, 1, 1280}, {65535, 1, 65535 * 16}, {-1, 1, 65535 * 16},  // wraps to segment 0xFFFF
      {-65536, 1, 0},                                                                   // wraps to segment 0
      {0x1234, 0, 1280},  // not given: the default segment
      {65536, 1, -1},    {-65537, 1, -1}, {2147483647, 1, -1},
  };
  for (const Case& c : cases) {
    HeadlessMachine machine;
    SetSegment(0x100, 1);
    SetSegment(c.segment, c.given);
    if (c.base < 0) {
      EXPECT_EQ(PendingErrorNumber(), kOverflow) << c.segment;
      EXPECT_EQ(SegmentBase(), 0x1000) << c.segment;
    } else {
      EXPECT_FALSE(ErrorPending()) << c.segment;
      EXPECT_EQ(SegmentBase(), c.base) << c.segment;
    }
  }
}

TEST(SetSegment, DoesNothingWhileAnErrorIsPending) {
  HeadlessMachine machine;
  RaiseError(5);
  SetSegment(0, 1);
  EXPECT_EQ(SegmentBase(), kDefaultSegmentBase);
  EXPECT_EQ(PendingErrorNumber(), 5u);
}

TEST(ClearLowMemory, ZeroesTheAreaAndSelectsTheDefaultSegment) {
  HeadlessMachine machine;
  SetSegment(0x9000, 1);
  PokeByte(0xFFFF, 0x5A);
  ASSERT_EQ(LowMemoryByte(0x9000 * 16 + 0xFFFF), 0x5A);
  ClearLowMemory();
  EXPECT_EQ(SegmentBase(), kDefaultSegmentBase);
  EXPECT_EQ(LowMemoryByte(0x9000 * 16 + 0xFFFF), 0);
}

TEST(PeekPoke, OffsetsWrapToSixteenBits) {
  HeadlessMachine machine;
  SetSegment(0, 1);
  PokeByte(-1, 0x1FF);  // the low 8 bits of the value
  EXPECT_EQ(LowMemoryByte(65535), 0xFF);
  EXPECT_EQ(PeekByte(65535), 0xFF);
  EXPECT_EQ(PeekByte(-1), 0xFF);
  PokeByte(-65536, 7);  // offset 0
  EXPECT_EQ(LowMemoryByte(0), 7);
  // The highest address the area has to hold.
  SetSegment(65535, 1);
  PokeByte(65535, 0x42);
  EXPECT_EQ(LowMemoryByte(1'114'095), 0x42);
  EXPECT_EQ(PeekByte(-1), 0x42);
  EXPECT_FALSE(ErrorPending());
}

TEST(PeekPoke, OffsetsOutOfRangeAreOverflow) {
  for (std::int32_t offset : {65536, -65537, 2147483647, -2147483647 - 1}) {
    HeadlessMachine machine;
    SetSegment(0, 1);
    SetLowMemoryByte(static_cast<std::uint32_t>(offset) & 0xFFFF, 9);
    EXPECT_EQ(PeekByte(offset), 0) << offset;
    EXPECT_EQ(PendingErrorNumber(), kOverflow) << offset;
    ClearPendingError();
    PokeByte(offset, 1);
    EXPECT_EQ(PendingErrorNumber(), kOverflow) << offset;
    EXPECT_EQ(LowMemoryByte(static_cast<std::uint32_t>(offset) & 0xFFFF), 9) << offset;
  }
}

TEST(PeekPoke, PeekReadsWhilePokeWaitsForThePendingError) {
  HeadlessMachine machine;
  SetSegment(0, 1);
  RaiseError(9);
  EXPECT_EQ(PeekByte(1052), 30);
  PokeByte(1050, 40);
  EXPECT_EQ(PeekByte(1050), 30);
  EXPECT_EQ(PendingErrorNumber(), 9u);
}

// The bytes a refresh of the tick count writes at the moment of the read:
// the count of 18.2 ticks a second, low byte first.
struct TickBytes {
  std::uint8_t low, middle, high;
  bool operator==(const TickBytes&) const = default;
};
TickBytes WrittenTickBytes(std::uint32_t dayMilliseconds) {
  const auto ticks = static_cast<std::uint32_t>(static_cast<double>(dayMilliseconds) * 0.0182);
  return {static_cast<std::uint8_t>(ticks & 0xFF), static_cast<std::uint8_t>(ticks >> 8 & 0xFF),
          static_cast<std::uint8_t>(ticks >> 16 & 0xFF)};
}

TickBytes PeekedTickBytes(std::int32_t segment, std::int32_t first) {
  SetSegment(segment, 1);
  return {PeekByte(first), PeekByte(first + 1), PeekByte(first + 2)};
}

TEST(TickCount, NoonIs786240Ticks) {
  HeadlessMachine machine;
  SetMachineTimeOfDay(machine.platform(), 12, 0, 0, 0);
  ASSERT_EQ(DayMilliseconds(), 43'200'000u);
  SetLowMemoryByte(kTickCountOffset + 3, 0xEE);
  EXPECT_EQ(TickCount(), 786'240u);
  EXPECT_EQ(PeekedTickBytes(0, 1132), (TickBytes{0x40, 0xFF, 0x0B}));
  // The BIOS data segment reaches the same bytes.
  EXPECT_EQ(PeekedTickBytes(0x40, 0x6C), (TickBytes{0x40, 0xFF, 0x0B}));
  EXPECT_EQ(PeekByte(0x6F), 0xEE);  // the fourth byte is not the count's
  EXPECT_FALSE(ErrorPending());
}

// A read of the count answers what a refresh at that moment would have
// written, wherever the clock stands.
TEST(TickCount, ReadsWhatARefreshWouldHaveWritten) {
  struct Case {
    int hours, minutes, seconds;
    std::uint32_t advance;  // milliseconds after the calibrated second
    std::uint32_t ticks;
  } cases[] = {
      {0, 0, 0, 0, 0},        {0, 0, 0, 54, 0},  // 0.9828 ticks
      {0, 0, 0, 55, 1},                          // 1.001 ticks
      {0, 0, 14, 66, 256},                       // 14,066 ms: 256.0012 ticks, the middle byte's first step
      {0, 0, 14, 65, 255},                       // 14,065 ms: 255.983 ticks
      {1, 0, 0, 0, 65'520},                      // one hour
      {1, 0, 0, 7, 65'520},                      // 65,520.13 ticks
      {1, 0, 1, 0, 65'538},                      // the high byte's first step
      {12, 0, 0, 0, 786'240}, {23, 59, 59, 999, 1'572'479},  // 86,399,999 ms, just before midnight
      {23, 59, 59, 1'000, 0},                                // midnight: the count starts again
  };
  for (const Case& c : cases) {
    HeadlessMachine machine;
    SetMachineTimeOfDay(machine.platform(), c.hours, c.minutes, c.seconds, 0);
    machine.platform().AdvanceClock(c.advance);
    const std::uint32_t day = DayMilliseconds();
    const TickBytes expected{static_cast<std::uint8_t>(c.ticks & 0xFF),
                             static_cast<std::uint8_t>(c.ticks >> 8 & 0xFF),
                             static_cast<std::uint8_t>(c.ticks >> 16)};
    EXPECT_EQ(WrittenTickBytes(day), expected)
        << c.hours << ":" << c.minutes << ":" << c.seconds << " +" << c.advance;
    EXPECT_EQ(PeekedTickBytes(0, 1132), expected)
        << c.hours << ":" << c.minutes << ":" << c.seconds << " +" << c.advance;
    EXPECT_EQ(TickCount(), c.ticks);
  }
}

// The count moves with the clock between two reads, with nobody writing it.
TEST(TickCount, FollowsTheClockBetweenReads) {
  HeadlessMachine machine;
  SetMachineTimeOfDay(machine.platform(), 10, 0, 0, 0);
  const TickBytes first = PeekedTickBytes(0, 1132);
  machine.platform().AdvanceClock(55);
  const TickBytes later = PeekedTickBytes(0, 1132);
  EXPECT_EQ(first, WrittenTickBytes(36'000'000));
  EXPECT_EQ(later, WrittenTickBytes(36'000'055));
  EXPECT_NE(first, later);
  // What the area holds there is not read: a poke is lost, as it was to the
  // next refresh.
  PokeByte(1132, 0x99);
  EXPECT_EQ(PeekedTickBytes(0, 1132), later);
  EXPECT_EQ(LowMemoryByte(1132), 0x99);
}

}  // namespace
}  // namespace terrivox
