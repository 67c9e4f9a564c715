// The host's door as pure bookkeeping, on a clock the test turns: who is
// closed to make room, when a source's next code is checked after wrong
// ones, the limits a minute, the guessing odds over a day, and the lines
// about refused connections.

#include "netplay/admission.h"

#include <gtest/gtest.h>

#include <cmath>

namespace terrivox::netplay {
namespace {

using namespace std::chrono_literals;
using Time = Admission::Time;
using Ids = std::vector<Admission::Id>;

const Time kStart = Time{} + 1000h;

AdmissionLimits Small() {
  AdmissionLimits limits;
  limits.waiting = 6;
  limits.waitingPerSource = 3;
  return limits;
}

TEST(SourceOf, IPv4AloneAndIPv6ByItsNetwork) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    const char* source;
  };
  const Case cases[] = {
      {{127, 0, 0, 2}, "127.0.0.2"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 192, 168, 1, 20}, "192.168.1.20"},  // mapped into IPv6
      {{0x20, 0x01, 0x0d, 0xb8, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6}, "2001:db8:1:2::/64"},
      {{0x20, 0x01, 0x0d, 0xb8, 0, 1, 0, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "2001:db8:1:2::/64"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "0:0:0:0::/64"},
      {{1, 2, 3}, "unknown"},
  };
  for (const Case& c : cases) EXPECT_EQ(SourceOf(c.bytes), c.source);
}

TEST(Admission, ASourceAtItsShareGivesWayWithItsOwnOldestSilentConnection) {
  Admission door(Small());
  EXPECT_EQ(door.Arrive(1, "b", kStart), Ids{});  // another source's, older than all
  EXPECT_EQ(door.Arrive(2, "a", kStart), Ids{});
  EXPECT_EQ(door.Arrive(3, "a", kStart), Ids{});
  EXPECT_EQ(door.Arrive(4, "a", kStart), Ids{});
  door.Hold(2, kStart);  // its hello waits for the check: kept while silent ones are there
  EXPECT_EQ(door.Arrive(5, "a", kStart), Ids{3});
  EXPECT_EQ(door.Arrive(6, "a", kStart), Ids{4});
  door.Hold(5, kStart);
  door.Hold(6, kStart);
  EXPECT_EQ(door.Arrive(7, "a", kStart), Ids{2});  // all held: the oldest of them
  EXPECT_EQ(door.waitingFrom("a"), 3u);
  EXPECT_EQ(door.waitingFrom("b"), 1u);
  EXPECT_EQ(door.waiting(), 4u);
}

TEST(Admission, WhenAllPlacesAreTakenTheSourceHoldingMostGivesWay) {
  Admission door(Small());
  for (Admission::Id id : {1, 2, 3}) door.Arrive(id, "many", kStart);
  door.Arrive(4, "friend", kStart);
  door.Arrive(5, "other", kStart);
  door.Arrive(6, "other", kStart);
  EXPECT_EQ(door.Arrive(7, "new", kStart), Ids{1});
  EXPECT_EQ(door.Arrive(8, "new", kStart), Ids{2});  // "many" and "other" hold 2 each: the older first
  EXPECT_EQ(door.Arrive(9, "new", kStart), Ids{5});
  EXPECT_EQ(door.waitingFrom("friend"), 1u);
  // Out of descriptors: the same choice, without a newcomer.
  EXPECT_EQ(door.MakeRoom(), std::optional<Admission::Id>(7));  // "new" holds 3 now
  Admission empty(Small());
  EXPECT_EQ(empty.MakeRoom(), std::nullopt);
}

TEST(Admission, AWrongCodeDelaysItsSourcesNextCheckMoreEachTime) {
  Admission door(AdmissionLimits{});
  Time now = kStart;
  // The delay before the next check after the n-th wrong code of the last minute.
  const std::chrono::milliseconds expected[] = {100ms, 200ms, 400ms, 800ms, 1600ms, 3200ms, 5000ms, 5000ms};
  Admission::Id id = 1;
  door.Arrive(id, "guesser", now);
  door.Hold(id, now);
  for (const auto delay : expected) {
    const std::optional<Admission::Check> check = door.NextCheck(now);
    ASSERT_TRUE(check.has_value()) << id;
    EXPECT_EQ(check->id, id);
    EXPECT_EQ(check->source, "guesser");
    door.Wrong("guesser", now);
    ++id;
    door.Arrive(id, "guesser", now);
    door.Hold(id, now);
    EXPECT_EQ(door.NextCheck(now + delay - 1ms), std::nullopt) << delay.count();
    EXPECT_EQ(door.NextEvent(), now + delay);
    now += delay;
  }
  EXPECT_EQ(door.recentWrong("guesser", now), 8u);
  // Another source is not held back by them.
  door.Arrive(100, "friend", now);
  door.Hold(100, now);
  const std::optional<Admission::Check> friendly = door.NextCheck(now);
  ASSERT_TRUE(friendly.has_value());
  EXPECT_EQ(friendly->id, 100u);
  // A minute without wrong codes and the source starts afresh.
  EXPECT_EQ(door.recentWrong("guesser", now + 1min), 0u);
}

// Guessers at `sources` addresses that always have a hello waiting, each
// checked whenever the door lets it: how many codes they try in a day.
std::size_t ChecksInADay(std::size_t sources) {
  Admission door{AdmissionLimits{}};
  std::vector<std::string> names;
  for (std::size_t s = 0; s < sources; ++s) names.push_back("guesser " + std::to_string(s));
  std::size_t checks = 0;
  Admission::Id id = 1;
  Time now = kStart;
  while (now < kStart + 24h) {
    while (const std::optional<Admission::Check> check = door.NextCheck(now)) {
      ++checks;
      door.Wrong(check->source, now);
    }
    door.Overdue(now);  // refused for waiting too long
    for (const std::string& name : names) {
      if (door.waitingFrom(name) != 0) continue;
      door.Arrive(id, name, now);
      door.Hold(id++, now);
    }
    now = std::max(*door.NextEvent(), now + 1ms);
  }
  return checks;
}

TEST(Admission, AGuesserHasLessThanOneChanceInAMillionADay) {
  const double codes = std::pow(29.0, 8);
  const std::size_t one = ChecksInADay(1);
  EXPECT_LE(one, 10u * 60 * 24);  // ten a minute
  EXPECT_GT(one, 10u * 60 * 23);  // and the door lets it have them
  EXPECT_LT(static_cast<double>(one) / codes, 1e-7);
  const std::size_t many = ChecksInADay(30);  // more addresses than the limit for all lets through
  EXPECT_LE(many, 240u * 60 * 24);
  EXPECT_GT(many, 240u * 60 * 23);
  EXPECT_LT(static_cast<double>(many) / codes, 1e-6);
}

TEST(Admission, TheSourceWithFewestWrongCodesIsCheckedFirst) {
  AdmissionLimits limits;
  limits.wrongPerMinute = 3;
  limits.hold = 2min;
  Admission door(limits);
  Time now = kStart;
  for (Admission::Id id = 1; id <= 3; ++id) {
    door.Arrive(id, "s" + std::to_string(id), now);
    door.Hold(id, now);
    const auto check = door.NextCheck(now);
    ASSERT_TRUE(check.has_value());
    door.Wrong(check->source, now);
    now += 10s;
  }
  // The minute's checks are spent: everyone waits, a friend too.
  door.Arrive(10, "s3", now);
  door.Hold(10, now);
  door.Arrive(11, "friend", now);
  door.Hold(11, now);
  EXPECT_EQ(door.NextCheck(now), std::nullopt);
  EXPECT_EQ(door.NextEvent(), kStart + 1min);
  // Once one frees, the friend (no wrong code) goes before the older hello of s3.
  const auto first = door.NextCheck(kStart + 1min);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->id, 11u);
}

TEST(Admission, AHelloHeldTooLongIsRefused) {
  AdmissionLimits limits;
  limits.wrongPerMinutePerSource = 1;
  Admission door(limits);
  door.Arrive(1, "a", kStart);
  door.Hold(1, kStart);
  ASSERT_TRUE(door.NextCheck(kStart).has_value());
  door.Wrong("a", kStart);
  door.Arrive(2, "a", kStart + 1s);
  door.Hold(2, kStart + 1s);
  EXPECT_EQ(door.NextCheck(kStart + 5s), std::nullopt);  // one a minute
  EXPECT_EQ(door.NextEvent(), kStart + 1s + limits.hold);
  EXPECT_EQ(door.Overdue(kStart + 1s + limits.hold - 1ms), Ids{});
  EXPECT_EQ(door.Overdue(kStart + 1s + limits.hold), Ids{2});
  EXPECT_EQ(door.waiting(), 0u);
  EXPECT_EQ(door.NextEvent(), std::nullopt);
}

TEST(RefusalLog, OneLineAtOnceThenOneSummaryASecond) {
  RefusalLog log(1s);
  EXPECT_EQ(log.Note(Refused::WrongCode, "first", kStart), "first");
  EXPECT_EQ(log.Due(), std::nullopt);
  EXPECT_EQ(log.Note(Refused::WrongCode, "second", kStart + 100ms), std::nullopt);
  EXPECT_EQ(log.Note(Refused::ClosedEarly, "third", kStart + 200ms), std::nullopt);
  EXPECT_EQ(log.Note(Refused::WrongCode, "fourth", kStart + 300ms), std::nullopt);
  EXPECT_EQ(log.Due(), kStart + 1s);
  EXPECT_EQ(log.Summary(kStart + 999ms), std::nullopt);
  EXPECT_EQ(log.Summary(kStart + 1s),
            "refused 3 connections in the last 1.0 s: 2 wrong join codes, 1 closed before its hello");
  // Within the second after a summary, a refusal waits; alone, it is said as itself.
  EXPECT_EQ(log.Note(Refused::SeatTaken, "alone", kStart + 1500ms), std::nullopt);
  EXPECT_EQ(log.Summary(kStart + 2s), "alone");
  // After a quiet second, at once again.
  EXPECT_EQ(log.Note(Refused::Silent, "later", kStart + 5s), "later");
}

TEST(RefusalLog, AFloodGivesOneLineASecond) {
  RefusalLog log(1s);
  std::size_t lines = 0;
  std::size_t refusals = 0;
  for (Time now = kStart; now < kStart + 10s; now += 100us) {
    if (log.Note(Refused::ClosedEarly, "one", now)) ++lines;
    ++refusals;
    if (log.Due() && *log.Due() <= now && log.Summary(now)) ++lines;
  }
  EXPECT_EQ(refusals, 100'000u);
  EXPECT_LE(lines, 11u);
  EXPECT_GE(lines, 10u);
}

TEST(RefusalLog, NoPeriodSaysEveryLine) {
  RefusalLog log(0ms);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(log.Note(Refused::WrongCode, "each", kStart), "each");
}

}  // namespace
}  // namespace terrivox::netplay
