// The window playback's pace: when each recorded key is typed.

#include "desktop/window_playback.h"

#include <gtest/gtest.h>

#include <chrono>

namespace terrivox {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(WindowPlayback, AKeyIsDueItsRecordedGapAfterTheLastAtTheSpeedGiven) {
  const Clock::time_point last{seconds(1000)};
  const struct {
    std::uint64_t gap;
    double speed;
    Clock::duration wait;
  } cases[] = {
      {0, 0.1, {}},
      {1500, 1, milliseconds(1500)},
      {1500, 0.1, seconds(15)},
      {1500, 100, milliseconds(15)},
      {1000, 3, std::chrono::nanoseconds(333'333'333)},
      // Near the longest gap a file may hold, at the fastest speed: 115 days.
      {1'000'000'000'000, 100, milliseconds(10'000'000'000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.gap) + " ms at " + std::to_string(c.speed));
    EXPECT_EQ(KeyDue(last, c.gap, c.speed) - last, c.wait);
  }
}

TEST(WindowPlayback, NoGapOrSpeedMakesTheDueTimeWrapRound) {
  // Two keys far apart at the slowest speeds: 2^40 ms / 0.1 is past what
  // the clock's 64-bit count of nanoseconds holds.
  const Clock::time_point now = Clock::now();
  for (const double speed : {0.1, 0.119, 0.5}) {
    for (const std::uint64_t gap : {replay::kMaxTime, replay::kMaxTime / 2, std::uint64_t{1} << 38}) {
      SCOPED_TRACE(std::to_string(gap) + " ms at " + std::to_string(speed));
      const Clock::time_point due = KeyDue(now, gap, speed);
      EXPECT_GT(due, now + std::chrono::hours(24 * 365));
      EXPECT_LE(due - now, kLongestKeyWait);
    }
  }
  EXPECT_EQ(KeyDue(now, replay::kMaxTime, 0.1) - now, kLongestKeyWait);
  // Near the clock's end the sum stays there.
  EXPECT_EQ(KeyDue(Clock::time_point::max() - seconds(1), 2000, 1), Clock::time_point::max());
  EXPECT_EQ(KeyDue(Clock::time_point::max() - seconds(1), replay::kMaxTime, 0.1), Clock::time_point::max());
  EXPECT_EQ(KeyDue(Clock::time_point::max(), 0, 1), Clock::time_point::max());
}

}  // namespace
}  // namespace terrivox
