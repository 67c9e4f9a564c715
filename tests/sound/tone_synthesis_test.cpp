#include "sound/tone_synthesis.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace terrivox {
namespace {

constexpr double kTicksPerSecond = 18.2;

std::int32_t KeptFrames(const ToneSamples& tone) { return tone.byteCount / 4; }

std::int16_t Left(const ToneSamples& tone, std::int64_t frame) { return tone.samples[2 * frame]; }

// A tone and the frames MakeToneSamples makes and keeps of it.
struct FramesCase {
  double frequency;
  double ticks;
  std::int64_t generated;
  std::int32_t kept;
};

void ExpectFrames(const FramesCase& c) {
  const ToneSamples tone = MakeToneSamples(c.frequency, c.ticks / kTicksPerSecond, 1.0);
  EXPECT_EQ(tone.generatedFrames, c.generated) << c.frequency << " Hz, " << c.ticks << " ticks";
  EXPECT_EQ(KeptFrames(tone), c.kept) << c.frequency << " Hz, " << c.ticks << " ticks";
}

// The count the tone queue takes before it synthesises a tone frame by
// frame is the count MakeToneSamples keeps, edge cases included.
TEST(KeptToneFrames, AgreesWithMakeToneSamples) {
  const double cases[][2] = {{1800, 4}, {300, 3},     {1450, 1},  {130, 10},  {0, 40},    {37, 0.4},
                             {37, 0.5}, {1800, 0.01}, {22050, 1}, {22049, 2}, {32767, 3}, {1800, 0.0001}};
  for (const auto& c : cases) {
    const double seconds = c[1] / kTicksPerSecond;
    EXPECT_EQ(KeptToneFrames(c[0], seconds, 1.0), KeptFrames(MakeToneSamples(c[0], seconds, 1.0)))
        << c[0] << " Hz, " << c[1] << " ticks";
  }
}

TEST(MakeToneSamples, FramesMadeAndKeptForTheGamesTones) {
  const FramesCase cases[] = {
      {1800, 4, 9692, 9678}, {300, 3, 7269, 7204},    {1450, 1, 2423, 2403},    {130, 10, 24230, 24086},
      {0, 40, 96923, 96923}, {0, 60, 145384, 145384}, {0, 100, 242307, 242307},
  };
  for (const FramesCase& c : cases) ExpectFrames(c);
}

TEST(MakeToneSamples, ToneEndsJustBeforeItsLastUpwardCrossing) {
  for (double frequency : {1800.0, 300.0, 1450.0, 130.0, 37.0, 5000.0}) {
    const ToneSamples tone = MakeToneSamples(frequency, 4 / kTicksPerSecond, 1.0);
    const std::int32_t kept = KeptFrames(tone);
    ASSERT_LT(kept, tone.generatedFrames) << frequency;
    // The first frame dropped starts a new period: it rises above zero.
    EXPECT_LE(Left(tone, kept - 1), 0) << frequency;
    EXPECT_GT(Left(tone, kept), 0) << frequency;
    // No later frame of the block rises through zero.
    for (std::int64_t i = kept + 1; i < tone.generatedFrames; ++i) {
      ASSERT_FALSE(Left(tone, i) > 0 && Left(tone, i - 1) <= 0) << frequency << " Hz, frame " << i;
    }
  }
}

TEST(MakeToneSamples, TriangleStartsAtZeroRisingWithBothChannelsEqual) {
  // 441 Hz: 100 frames a period, a step of 0.04 of the amplitude.
  const ToneSamples tone = MakeToneSamples(441, 0.1, 1.0);
  EXPECT_EQ(Left(tone, 0), 0);
  EXPECT_EQ(Left(tone, 1), 1310);  // 0.04 x 32767 truncated
  EXPECT_EQ(Left(tone, 10), 13106);
  EXPECT_GE(Left(tone, 25), 32766);   // the crest a quarter period in
  EXPECT_EQ(Left(tone, 26), 31456);   // falling again
  EXPECT_EQ(Left(tone, 50), 0);       // back through zero at half a period
  EXPECT_LE(Left(tone, 75), -32766);  // the trough at three quarters
  for (std::int32_t i = 0; i < KeptFrames(tone); ++i) {
    ASSERT_EQ(tone.samples[2 * i], tone.samples[2 * i + 1]) << i;
  }
  // 44 whole periods of the 4410 frames and the zero that closes the last.
  EXPECT_EQ(KeptFrames(tone), 4401);
}

TEST(MakeToneSamples, PeakOf1800HzIs32098) {
  const ToneSamples tone = MakeToneSamples(1800, 4 / kTicksPerSecond, 1.0);
  const std::int16_t* begin = tone.samples.get();
  const std::int16_t* end = begin + tone.byteCount / 2;
  EXPECT_EQ(*std::max_element(begin, end), 32098);
}

TEST(MakeToneSamples, ToneShorterThanAPeriodKeepsOneSilentFrame) {
  const FramesCase cases[] = {
      {37, 0.4, 969, 1},
      {1800, 0.01, 24, 1},
      {37, 0.5, 1211, 1192},
  };
  for (const FramesCase& c : cases) {
    ExpectFrames(c);
    EXPECT_EQ(Left(MakeToneSamples(c.frequency, c.ticks / kTicksPerSecond, 1.0), 0), 0);
  }
}

TEST(MakeToneSamples, DurationBelowOneFrameStillYieldsOneFrame) {
  for (double seconds : {0.0, 1e-9, 0.00002}) {
    const ToneSamples tone = MakeToneSamples(1800, seconds, 1.0);
    EXPECT_EQ(tone.generatedFrames, 1) << seconds;
    EXPECT_EQ(KeptFrames(tone), 1) << seconds;
    EXPECT_EQ(Left(tone, 0), 0) << seconds;
  }
}

TEST(MakeToneSamples, SilenceKeepsItsFullLength) {
  const ToneSamples tone = MakeToneSamples(0, 40 / kTicksPerSecond, 1.0);
  ASSERT_EQ(KeptFrames(tone), 96923);
  const std::int16_t* begin = tone.samples.get();
  EXPECT_TRUE(std::all_of(begin, begin + tone.byteCount / 2, [](std::int16_t v) { return v == 0; }));
}

TEST(MakeToneSamples, StepsAboveTwoLeaveTheRangeAsMinus32768) {
  // 32767 Hz steps the phase by 2.97 a frame: one reflection is not enough
  // and such frames come out as -32768.
  const ToneSamples tone = MakeToneSamples(32767, 0.001, 1.0);
  const std::int16_t* begin = tone.samples.get();
  const std::int16_t* end = begin + tone.generatedFrames * 2;
  EXPECT_NE(std::find(begin, end, -32768), end);
  // 22050 Hz and below stay within -32767..32767.
  const ToneSamples highest = MakeToneSamples(22050, 0.01, 1.0);
  begin = highest.samples.get();
  end = begin + highest.generatedFrames * 2;
  EXPECT_EQ(std::find(begin, end, -32768), end);
}

TEST(MakeToneSamples, VolumeScalesTheAmplitude) {
  const ToneSamples tone = MakeToneSamples(441, 0.1, 0.5);
  EXPECT_EQ(Left(tone, 1), 655);  // 0.04 x 16383.5 truncated
}

}  // namespace
}  // namespace terrivox
