#include "sound/play_tone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <numeric>

#include "frame/run_state.h"
#include "frame/runtime_errors.h"
#include "sound/audio_feeder.h"
#include "sound/sample_queue.h"
#include "sound/tone_queue.h"
#include "sound_fixture.h"
#include "support/eventually.h"

namespace terrivox {
namespace {

using namespace sound_test;

TEST(PlayTone, GameTonesAfterAnIdleSpell) {
  // Each tone is the first of a run: the queue is created primed.
  struct Case {
    double frequency;
    double ticks;
    std::int32_t kept;
    std::int32_t leadingSilence;
    std::uint64_t waitMilliseconds;
  } cases[] = {
      {1800, 4, 9678, 0, 0},    {300, 3, 7204, 0, 0},    {1450, 1, 2403, 1693, 0},
      {130, 10, 24086, 0, 268}, {0, 40, 96923, 0, 1837}, {0, 100, 242307, 0, 4969},
  };
  for (const Case& c : cases) {
    HeadlessMachine machine;
    const std::uint64_t waited = RunOnProgramThread(machine, [&] { PlayTone(c.frequency, c.ticks); });
    SCOPED_TRACE(testing::Message() << c.frequency << " Hz, " << c.ticks << " ticks");
    EXPECT_EQ(waited, c.waitMilliseconds);
    EXPECT_EQ(WaitingFrames(ToneQueue()), c.kept + c.leadingSilence);
    EXPECT_FALSE(ErrorPending());

    std::vector<std::int16_t> expected = Silence(c.leadingSilence);
    Append(expected, StoredTone(c.frequency, c.ticks));
    std::vector<std::int16_t> played = DrainToneQueue(machine);
    ASSERT_GE(played.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), played.begin()));
    // The rest of the last block is the idle flush's silence.
    EXPECT_EQ(played.size() % (kBlockFrames * 2), 0u);
    EXPECT_TRUE(std::all_of(played.begin() + static_cast<std::ptrdiff_t>(expected.size()), played.end(),
                            [](std::int16_t v) { return v == 0; }));
  }
}

TEST(PlayTone, LongToneWaitsForWhatIsQueuedAheadToo) {
  HeadlessMachine machine;
  std::vector<std::uint64_t> waits;
  RunOnProgramThread(machine, [&] {
    PlayTone(0, 100);
    waits.push_back(machine.platform().ProgramSleeps().size());
    PlayTone(130, 10);
  });
  // The silence waits 4969 ms on an empty queue. Nothing plays meanwhile,
  // so the 59 full blocks of the silence are still ahead of the 130 Hz
  // tone: 5.4799 s, 5205 ms after the 5 %, 4955 ms less the quarter second.
  const std::vector<std::uint32_t> sleeps = machine.platform().ProgramSleeps();
  const auto split = sleeps.begin() + static_cast<std::ptrdiff_t>(waits[0]);
  EXPECT_EQ(std::accumulate(sleeps.begin(), split, 0u), 4969u);
  EXPECT_EQ(std::accumulate(split, sleeps.end(), 0u), 268u + 4955u);
}

TEST(PlayTone, WaitsInNineMillisecondSlices) {
  HeadlessMachine machine;
  RunOnProgramThread(machine, [] { PlayTone(130, 10); });
  const std::vector<std::uint32_t> sleeps = machine.platform().ProgramSleeps();
  ASSERT_EQ(sleeps.size(), 30u);  // 29 slices of 9 ms and the last 7 ms
  EXPECT_EQ(sleeps.back(), 7u);
  EXPECT_TRUE(std::all_of(sleeps.begin(), sleeps.end() - 1, [](std::uint32_t s) { return s == 9; }));
}

TEST(PlayTone, RangeErrors) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double frequency;
    double ticks;
    bool error;
  } cases[] = {
      {36, 1, true},       {37, 1, false}, {32767, 1, false},  {32768, 1, true},
      {-1, 1, true},       {0, 1, false},  {1800, -1, true},   {1800, -0.001, true},
      {1800, 65536, true}, {nan, 1, true}, {1800, 0.5, false},
  };
  for (const Case& c : cases) {
    HeadlessMachine machine;
    PlayTone(c.frequency, c.ticks);
    SCOPED_TRACE(testing::Message() << c.frequency << " Hz, " << c.ticks << " ticks");
    EXPECT_EQ(PendingErrorNumber(), c.error ? 5u : 0u);
    // Nothing is queued after an error; the queue exists only after a tone.
    EXPECT_EQ(ToneQueueHandle.load() != 0, !c.error);
  }
  // The longest duration passes the test (playing it would queue an hour).
  HeadlessMachine machine;
  EXPECT_TRUE(CheckToneArguments(37, 65535));
  EXPECT_TRUE(CheckToneArguments(0, 65535));
  EXPECT_FALSE(ErrorPending());
  EXPECT_FALSE(CheckToneArguments(37, 65535.5));
  EXPECT_EQ(PendingErrorNumber(), 5u);
}

TEST(PlayTone, DurationZeroReturnsWithoutCreatingTheQueue) {
  HeadlessMachine machine;
  PlayTone(1800, 0);
  PlayTone(1800, std::numeric_limits<double>::quiet_NaN());
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(ToneQueueHandle.load(), 0);
  EXPECT_EQ(HighestSoundHandle(), 0);
}

TEST(PlayTone, DoesNothingWhileAnErrorIsPending) {
  HeadlessMachine machine;
  RaiseError(9);
  PlayTone(1800, 4);
  PlayTone(36, 4);
  EXPECT_EQ(PendingErrorNumber(), 9u);
  EXPECT_EQ(ToneQueueHandle.load(), 0);
}

TEST(PlayTone, DurationBelowOneFrameQueuesOneSilentFrame) {
  HeadlessMachine machine;
  PlayTone(1800, 0.0001);
  // One frame, completed to a block by the leading silence.
  EXPECT_EQ(WaitingFrames(ToneQueue()), kBlockFrames);
  const std::vector<std::int16_t> played = DrainToneQueue(machine);
  EXPECT_EQ(played, Silence(kBlockFrames));
}

TEST(PlayTone, PeakIsStoredAs32097) {
  HeadlessMachine machine;
  PlayTone(1800, 4);
  const SampleBlock& first = *ToneQueue().ring[1];
  EXPECT_EQ(*std::max_element(std::begin(first.samples), std::end(first.samples)), 32097);
  EXPECT_EQ(StoredSample(32098), 32097);
}

TEST(PlayTone, PrimedAndPendingCycle) {
  HeadlessMachine machine;
  const std::vector<std::int16_t> beep = StoredTone(1450, 1);  // 2403 frames
  PlayTone(1450, 1);
  // Created primed: 1693 silent frames first, and the block is complete.
  EXPECT_EQ(TonePrimed.load(), 0);
  EXPECT_EQ(TonePending.load(), 1);
  EXPECT_EQ(RingBlockCount(ToneQueue()), 1u);
  EXPECT_EQ(ToneQueue().fillPosition.load(), 0);

  // The next tone follows directly, without silence.
  PlayTone(1450, 1);
  EXPECT_EQ(WaitingFrames(ToneQueue()), kBlockFrames + 2403);

  // Idle: the flush completes the block with silence and primes the queue.
  std::vector<std::int16_t> played = DrainToneQueue(machine);
  EXPECT_EQ(TonePrimed.load(), 1);
  EXPECT_EQ(TonePending.load(), 0);
  std::vector<std::int16_t> expected = Silence(1693);
  Append(expected, beep);
  Append(expected, beep);
  Append(expected, Silence(1693));
  EXPECT_EQ(played, expected);

  // After the idle spell the silence comes first again.
  PlayTone(1450, 1);
  played = DrainToneQueue(machine);
  Append(expected, Silence(1693));
  Append(expected, beep);
  EXPECT_EQ(played, expected);
}

TEST(PlayTone, ConsecutiveShortTonesFollowWithoutGaps) {
  HeadlessMachine machine;
  const std::vector<std::int16_t> beep = StoredTone(300, 3);  // 7204 frames, longer than a block
  std::vector<std::int16_t> expected;
  for (int i = 0; i < 5; ++i) {
    PlayTone(300, 3);
    Append(expected, beep);
    // The feeder runs between the beeps without finding the queue idle.
    machine.platform().AdvanceClock(5);
    PumpAudio();
  }
  const std::vector<std::int16_t> played = DrainToneQueue(machine);
  ASSERT_EQ(played.size(), (expected.size() / (kBlockFrames * 2) + 1) * kBlockFrames * 2);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), played.begin()));
  EXPECT_TRUE(std::all_of(played.begin() + static_cast<std::ptrdiff_t>(expected.size()), played.end(),
                          [](std::int16_t v) { return v == 0; }));
}

TEST(PlayTone, OnlyTheFirstShortToneAfterIdleGetsSilence) {
  HeadlessMachine machine;
  const std::vector<std::int16_t> blip = StoredTone(1450, 1);
  for (int i = 0; i < 3; ++i) PlayTone(1450, 1);
  std::vector<std::int16_t> expected = Silence(1693);
  for (int i = 0; i < 3; ++i) Append(expected, blip);
  const std::vector<std::int16_t> played = DrainToneQueue(machine);
  ASSERT_GE(played.size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), played.begin()));
}

// A tone longer than the look-ahead: 130 Hz for 200 ticks, about 11 s or
// 118 blocks, which holds its caller for about 10.2 s.
constexpr double kLongTicks = 200;

// While it holds its caller, a long tone keeps only the look-ahead queued;
// the rest is synthesised as the queue drains, and the tone plays whole.
TEST(PlayTone, ALongToneIsSynthesisedAsTheQueueDrains) {
  HeadlessMachine machine;
  const std::vector<std::int16_t> tone = StoredTone(130, kLongTicks);
  ASSERT_GT(tone.size() / 2, static_cast<std::size_t>(kLookAheadBlocks) * kBlockFrames);
  Suspended.store(1);  // holds the program at the first check of the hold
  machine.Start([] { PlayTone(130, kLongTicks); });
  ASSERT_EQ(machine.RunUntilHalt(), Halt::AwaitingKey);
  EXPECT_EQ(WaitingFrames(ToneQueue()), std::int64_t{kLookAheadBlocks} * kBlockFrames);

  // This thread feeds and plays while the program holds: ten blocks first.
  const AudioName source = ToneSource();
  const Deadline firstBlocks("ten blocks of the held tone to play");
  for (int played = 0; played < 10;) {
    ASSERT_TRUE(firstBlocks.InTime());
    PumpAudio();
    played += PlayRecordedBuffers(source, 1);
  }
  // The rest of the hold runs while this thread goes on feeding: whatever the
  // interleaving, the tone arrives whole and in order.
  Suspended.store(0);
  machine.platform().Resume();
  const Deadline holdEnd("the tone's hold to end");
  while (machine.platform().CurrentHalt() != Halt::Parked) {
    ASSERT_TRUE(holdEnd.InTime());
    PumpAudio();
    PlayRecordedBuffers(source, 1);
  }
  const std::vector<std::int16_t> played = DrainToneQueue(machine);
  ASSERT_GE(played.size(), tone.size());
  EXPECT_TRUE(std::equal(tone.begin(), tone.end(), played.begin()));
  EXPECT_TRUE(std::all_of(played.begin() + static_cast<std::ptrdiff_t>(tone.size()), played.end(),
                          [](std::int16_t v) { return v == 0; }));
}

// Without a feeder the hold takes in nothing more; what is left goes in when
// it ends, and the wait is the same as for a tone queued whole.
TEST(PlayTone, ALongToneWithoutAFeederIsQueuedWholeWhenTheHoldEnds) {
  HeadlessMachine machine;
  const std::uint64_t waited = RunOnProgramThread(machine, [] { PlayTone(130, kLongTicks); });
  const std::int64_t kept = KeptToneFrames(130, kLongTicks / 18.2, 1.0);
  EXPECT_EQ(WaitingFrames(ToneQueue()), kept);
  EXPECT_EQ(waited, static_cast<std::uint64_t>(static_cast<std::int64_t>(kept * 1000 / kSampleRate * 0.95) - 250));
  const std::vector<std::int16_t> tone = StoredTone(130, kLongTicks);
  const std::vector<std::int16_t> played = DrainToneQueue(machine);
  ASSERT_GE(played.size(), tone.size());
  EXPECT_TRUE(std::equal(tone.begin(), tone.end(), played.begin()));
}

}  // namespace
}  // namespace terrivox
