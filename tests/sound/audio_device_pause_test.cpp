// The device mixes only while sound is on its way. With a library that can
// pause the device (as OpenAL Soft can), the feeder's first pass pauses the
// device, a block to hand over resumes it just before, and it is paused
// again once the source has fallen silent. The feeder's answer says whether its next
// pass is due by itself.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound/audio_feeder.h"
#include "sound/audio_library.h"
#include "sound/audio_stream.h"
#include "sound/play_tone.h"
#include "sound_fixture.h"

namespace terrivox {
namespace {

using namespace sound_test;

// The pauses and resumptions, each with the number of library calls made
// before it.
std::vector<std::pair<std::string, std::size_t>> deviceCalls;
bool RecordPause(AudioDevice*) {
  deviceCalls.emplace_back("pause", RecordedAudioCalls().size());
  return true;
}
bool RecordResume(AudioDevice*) {
  deviceCalls.emplace_back("resume", RecordedAudioCalls().size());
  return true;
}

std::vector<std::string> DeviceCallNames() {
  std::vector<std::string> names;
  for (const auto& call : deviceCalls) names.push_back(call.first);
  return names;
}

using Names = std::vector<std::string>;

class PausingDevice : public testing::Test {
 protected:
  PausingDevice() {
    library_ = RecordingAudioLibrary();
    library_.PauseDevice = RecordPause;
    library_.ResumeDevice = RecordResume;
    StopAudio();  // the machine's own start, without pauses
    InstallAudioLibrary(&library_);
    deviceCalls.clear();
    StartAudio();
  }
  ~PausingDevice() override { InstallAudioLibrary(&RecordingAudioLibrary()); }

  HeadlessMachine machine;
  AudioLibrary library_{};
};

// The start leaves the pause to the feeder's first pass: a pause waits for
// the mixer's current period, which the start need not.
TEST_F(PausingDevice, TheFirstFeederPassPausesItAndItStaysSoWithoutSound) {
  EXPECT_TRUE(DeviceCallNames().empty());
  EXPECT_TRUE(AudioDeviceMixing());
  EXPECT_FALSE(PumpAudio());
  EXPECT_EQ(DeviceCallNames(), Names{"pause"});
  EXPECT_FALSE(AudioDeviceMixing());
  const std::size_t calls = RecordedAudioCalls().size();
  EXPECT_FALSE(PumpAudio());
  EXPECT_EQ(RecordedAudioCalls().size(), calls);
  EXPECT_EQ(DeviceCallNames(), Names{"pause"});
}

TEST_F(PausingDevice, ResumesJustBeforeTheFirstBlockIsHandedOver) {
  PumpAudio();        // paused
  PlayTone(1800, 4);  // two full blocks and a partial one
  deviceCalls.clear();
  EXPECT_TRUE(PumpAudio());
  ASSERT_EQ(DeviceCallNames(), Names{"resume"});
  EXPECT_TRUE(AudioDeviceMixing());
  const std::vector<std::string> calls = RecordedAudioCalls();
  ASSERT_LT(deviceCalls[0].second, calls.size());
  EXPECT_EQ(calls[deviceCalls[0].second], "alBufferData");
  EXPECT_EQ(RecordedSourceState(ToneSource()).state, kAudioPlaying);
}

// The feeder's passes are due while blocks wait, while the partial block
// waits for its idle flush and while the source plays; then the device is
// paused and nothing is due.
TEST_F(PausingDevice, IsPausedOnceTheSourceHasFallenSilent) {
  PumpAudio();               // paused
  PlayTone(300, 3);          // a full block and a partial one
  EXPECT_TRUE(PumpAudio());  // the block handed over; the partial one waits
  machine.platform().AdvanceClock(21);
  EXPECT_TRUE(PumpAudio());  // the idle flush hands the rest over
  const AudioName source = ToneSource();
  ASSERT_EQ(PlayRecordedBuffers(source, 1), 1);
  EXPECT_TRUE(PumpAudio());  // still playing
  EXPECT_EQ(DeviceCallNames(), (Names{"pause", "resume"}));
  ASSERT_EQ(PlayRecordedBuffers(source, 1), 1);
  ASSERT_EQ(RecordedSourceState(source).state, kAudioStopped);
  EXPECT_FALSE(PumpAudio());
  EXPECT_EQ(DeviceCallNames(), (Names{"pause", "resume", "pause"}));
  EXPECT_FALSE(AudioDeviceMixing());
  // A paused device asks the library nothing more.
  const std::size_t calls = RecordedAudioCalls().size();
  EXPECT_FALSE(PumpAudio());
  EXPECT_EQ(RecordedAudioCalls().size(), calls);

  // The next tone resumes it.
  PlayTone(300, 3);
  EXPECT_TRUE(PumpAudio());
  EXPECT_EQ(DeviceCallNames(), (Names{"pause", "resume", "pause", "resume"}));
  EXPECT_EQ(RecordedSourceState(source).state, kAudioPlaying);
}

// A library that cannot pause: the feeder's passes are due while blocks
// wait or the partial block waits for its flush, and no longer once all is
// handed over, whether or not the source still plays.
TEST(FeederAnswer, WithoutPausesPassesAreDueUntilEverythingIsHandedOver) {
  HeadlessMachine machine;
  ASSERT_FALSE(AudioDeviceCanPause());
  EXPECT_FALSE(PumpAudio());
  PlayTone(300, 3);          // a full block and a partial one
  EXPECT_TRUE(PumpAudio());  // the block handed over; the partial one waits for its flush
  machine.platform().AdvanceClock(21);
  EXPECT_FALSE(PumpAudio());  // flushed and handed over
  EXPECT_EQ(RecordedSourceState(ToneSource()).state, kAudioPlaying);
  EXPECT_FALSE(PumpAudio());
}

TEST(FeederAnswer, PassesAreDueWhileBlocksWaitForAFreeBuffer) {
  HeadlessMachine machine;
  RunOnProgramThread(machine, [] { PlayTone(0, 10); });  // 5 full blocks and a partial one
  EXPECT_TRUE(PumpAudio());                              // four blocks on the source, the rest wait
  EXPECT_GT(RingBlockCount(ToneQueue()), 0u);
  EXPECT_TRUE(PumpAudio());
}

}  // namespace
}  // namespace terrivox
