#include "sound/audio_stream.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "frame/machine_record.h"
#include "frame/runtime_errors.h"
#include "platform/thread_unwind.h"
#include "sound/audio_feeder.h"
#include "sound/play_tone.h"
#include "sound/sample_queue.h"
#include "sound_fixture.h"
#include "support/eventually.h"

namespace terrivox {
namespace {

using namespace sound_test;

using Calls = std::vector<std::string>;

// Every test ends with the stand-in reporting no misuse of the library.
class AudioStream : public testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(RecordedAudioErrors(), Calls{}); }

  std::size_t CallCount() { return RecordedAudioCalls().size(); }
  Calls CallsSince(std::size_t from) {
    const Calls calls = RecordedAudioCalls();
    return Calls(calls.begin() + static_cast<std::ptrdiff_t>(from), calls.end());
  }

  HeadlessMachine machine;
};

TEST_F(AudioStream, StartUpOpensDeviceAndContextOnce) {
  EXPECT_TRUE(AudioStarted());
  const Calls expected = {"alcOpenDevice", "alcCreateContext", "alcMakeContextCurrent", "alListener3f",
                          "alListener3f",  "alListenerfv",     "alDistanceModel"};
  EXPECT_EQ(RecordedAudioCalls(), expected);
  StartAudio();
  EXPECT_EQ(RecordedAudioCalls(), expected);
}

TEST_F(AudioStream, NoDeviceEndsTheProcessWith111AndNoContextWith222) {
  struct Case {
    bool deviceFails;
    bool contextFails;
    int status;
    const char* reason;
  } cases[] = {{true, false, 111, "no audio device could be opened"},
               {false, true, 222, "the audio device gave no audio context"},
               {true, true, 111, "no audio device could be opened"}};
  for (const Case& c : cases) {
    HeadlessMachine fresh;
    ResetMachineRecords();  // the audio not yet started
    FailRecordedAudioStart(c.deviceFails, c.contextFails);
    EXPECT_THROW(StartAudio(), ThreadUnwind);
    EXPECT_EQ(fresh.platform().ExitStatus(), c.status);
    EXPECT_FALSE(AudioStarted());
    EXPECT_TRUE(fresh.platform().Dialogs().empty());  // nothing is shown
    // One line says why, and how to play without sound.
    EXPECT_EQ(fresh.platform().StartupFailures(),
              std::vector<std::string>{std::string(c.reason) + "; to play without sound: terrivox --no-sound"});
  }
}

TEST_F(AudioStream, AdviceNamesTheCommandAsStarted) {
  struct Case {
    const char* command;
    const char* advice;
  } cases[] = {{"scripts/run.sh", "; to play without sound: scripts/run.sh --no-sound"},
               {"./build-game/terrivox", "; to play without sound: ./build-game/terrivox --no-sound"},
               {"", "; to play without sound: terrivox --no-sound"}};
  for (const Case& c : cases) {
    SetProgramCommand(c.command);
    HeadlessMachine fresh;
    ResetMachineRecords();
    FailRecordedAudioStart(true, false);
    EXPECT_THROW(StartAudio(), ThreadUnwind);
    EXPECT_EQ(fresh.platform().StartupFailures(),
              std::vector<std::string>{std::string("no audio device could be opened") + c.advice})
        << c.command;
    EXPECT_EQ(NoAudioContextReason(), std::string("the audio device gave no audio context") + c.advice);
  }
  SetProgramCommand("");
}

TEST_F(AudioStream, FirstToneCreatesTheQueueAndStartsTheSource) {
  const std::size_t before = CallCount();
  PlayTone(1800, 4);  // 9678 frames: two full blocks at once
  EXPECT_EQ(CallsSince(before), (Calls{"alGenSources", "alGenBuffers"}));
  const SoundQueue& queue = ToneQueue();
  EXPECT_EQ(RecordedSourceState(queue.source).state, kAudioInitial);

  PumpAudio();
  const std::vector<HandedBlock> handed = RecordedHandedBlocks(queue.source);
  ASSERT_EQ(handed.size(), 2u);
  EXPECT_EQ(handed[0].buffer, queue.buffers[0]);
  EXPECT_EQ(handed[1].buffer, queue.buffers[1]);
  for (const HandedBlock& block : handed) {
    EXPECT_EQ(block.format, kAudioFormatStereo16);
    EXPECT_EQ(block.frequency, 44100);
    EXPECT_EQ(block.samples.size(), static_cast<std::size_t>(kBlockBytes / 2));
  }
  const RecordedSource source = RecordedSourceState(queue.source);
  EXPECT_EQ(source.state, kAudioPlaying);
  EXPECT_EQ(source.playCalls, 1);
  EXPECT_EQ(source.queued, 2);
  EXPECT_EQ(queue.bufferStates[0].load(), kBufferQueued);
  EXPECT_EQ(queue.bufferStates[1].load(), kBufferQueued);
  EXPECT_EQ(queue.bufferStates[2].load(), kBufferUnused);
  EXPECT_EQ(queue.bufferSlots[0], 1u);
  EXPECT_EQ(queue.bufferSlots[1], 2u);
}

TEST_F(AudioStream, FeederCallsInTheirOrder) {
  PlayTone(300, 3);
  const std::size_t before = CallCount();
  PumpAudio();
  EXPECT_EQ(CallsSince(before),
            (Calls{"alGetSourcei", "alBufferData", "alSourceQueueBuffers", "alGetSourcei", "alSourcePlay"}));
}

TEST_F(AudioStream, ToneOf7204FramesIsCompletedAfter20IdleMilliseconds) {
  PlayTone(300, 3);
  const std::vector<std::int16_t> beep = StoredTone(300, 3);
  ASSERT_EQ(beep.size(), 7204u * 2);
  // One full block at once, handed over on the next pass.
  EXPECT_EQ(RingBlockCount(ToneQueue()), 1u);
  EXPECT_EQ(ToneQueue().fillPosition.load(), 3108 * 4);
  PumpAudio();
  ASSERT_EQ(RecordedHandedBlocks(ToneSource()).size(), 1u);

  // 20 ms after the last frame: not yet.
  machine.platform().AdvanceClock(20);
  PumpAudio();
  EXPECT_EQ(RecordedHandedBlocks(ToneSource()).size(), 1u);
  EXPECT_EQ(ToneQueue().fillPosition.load(), 3108 * 4);

  // 21 ms: the rest is completed with 988 silent frames and handed over.
  machine.platform().AdvanceClock(1);
  PumpAudio();
  const std::vector<HandedBlock> handed = RecordedHandedBlocks(ToneSource());
  ASSERT_EQ(handed.size(), 2u);
  std::vector<std::int16_t> expected(beep.begin() + kBlockFrames * 2, beep.end());
  Append(expected, Silence(988));
  EXPECT_EQ(handed[1].samples, expected);
  EXPECT_EQ(ToneQueue().fillPosition.load(), 0);
  EXPECT_EQ(TonePrimed.load(), 1);
  EXPECT_EQ(TonePending.load(), 0);
}

TEST_F(AudioStream, ShortToneAfterIdleIsHandedOverOnTheNextPass) {
  PlayTone(300, 3);
  DrainToneQueue(machine);  // the idle flush completed the last block
  machine.platform().AdvanceClock(1000);
  const std::size_t handedBefore = RecordedHandedBlocks(ToneSource()).size();
  PlayTone(1450, 1);
  PumpAudio();
  const std::vector<HandedBlock> handed = RecordedHandedBlocks(ToneSource());
  ASSERT_EQ(handed.size(), handedBefore + 1);
  std::vector<std::int16_t> expected = Silence(1693);
  Append(expected, StoredTone(1450, 1));
  EXPECT_EQ(handed.back().samples, expected);
}

TEST_F(AudioStream, OnlyTheIdleFlushPrimesTheQueueAgain) {
  // The first short tone completes its block exactly, so there is nothing
  // to flush and the queue stays unprimed: the next short tone, however
  // late, waits in the fill block for the idle flush.
  PlayTone(1450, 1);
  DrainToneQueue(machine);
  EXPECT_EQ(TonePrimed.load(), 0);
  machine.platform().AdvanceClock(1000);
  PlayTone(1450, 1);
  PumpAudio();
  EXPECT_EQ(RecordedHandedBlocks(ToneSource()).size(), 1u);
  EXPECT_EQ(ToneQueue().fillPosition.load(), 2403 * 4);
  machine.platform().AdvanceClock(21);
  PumpAudio();
  const std::vector<HandedBlock> handed = RecordedHandedBlocks(ToneSource());
  ASSERT_EQ(handed.size(), 2u);
  std::vector<std::int16_t> expected = StoredTone(1450, 1);
  Append(expected, Silence(1693));
  EXPECT_EQ(handed.back().samples, expected);
  EXPECT_EQ(TonePrimed.load(), 1);
}

TEST_F(AudioStream, IdleFlushWaitsWhileFramesKeepComing) {
  PlayTone(300, 3);
  PumpAudio();
  const SoundHandle tone = ToneQueueHandle.load();
  // Frames added every 15 ms keep the queue from counting as idle.
  for (int i = 0; i < 5; ++i) {
    machine.platform().AdvanceClock(15);
    AddSampleFrame(0, 0, tone, kHandleGiven);
    PumpAudio();
  }
  EXPECT_EQ(RecordedHandedBlocks(ToneSource()).size(), 1u);
  EXPECT_EQ(ToneQueue().fillPosition.load(), (3108 + 5) * 4);
}

TEST_F(AudioStream, IdleFlushNeedsPendingSound) {
  PlayTone(300, 3);
  DrainToneQueue(machine);  // flushed: pending cleared
  ASSERT_EQ(TonePending.load(), 0);
  // Frames that come without QueueSamples leave pending clear: no flush.
  AddSampleFrame(0.5f, 0.5f, ToneQueueHandle.load(), kHandleGiven);
  machine.platform().AdvanceClock(100);
  const std::size_t handed = RecordedHandedBlocks(ToneSource()).size();
  PumpAudio();
  EXPECT_EQ(RecordedHandedBlocks(ToneSource()).size(), handed);
  EXPECT_EQ(ToneQueue().fillPosition.load(), 4);
}

TEST_F(AudioStream, IdleFlushIsSkippedWhileTheProgramHoldsTheLock) {
  PlayTone(300, 3);
  PumpAudio();
  machine.platform().AdvanceClock(21);
  TakeQueueLock();
  PumpAudio();
  EXPECT_EQ(RecordedHandedBlocks(ToneSource()).size(), 1u);
  ReleaseQueueLock();
  PumpAudio();
  EXPECT_EQ(RecordedHandedBlocks(ToneSource()).size(), 2u);
}

TEST_F(AudioStream, NoLibraryCallWhenThereIsNothingToDo) {
  const std::size_t atStart = CallCount();
  PumpAudio();  // no queue yet
  EXPECT_EQ(CallCount(), atStart);
  PlayTone(300, 3);
  DrainToneQueue(machine);
  const std::size_t drained = CallCount();
  machine.platform().AdvanceClock(100);
  PumpAudio();
  PumpAudio();
  EXPECT_EQ(CallCount(), drained);
}

TEST_F(AudioStream, LongSilenceKeepsFourBuffersQueuedAndNeverStops) {
  RunOnProgramThread(machine, [] { PlayTone(0, 100); });  // 59 full blocks and 643 frames
  const AudioName source = ToneSource();
  PumpAudio();
  EXPECT_EQ(RecordedSourceState(source).queued, 4);
  EXPECT_EQ(RingBlockCount(ToneQueue()), 55u);
  int handed = 4;
  while (RingBlockCount(ToneQueue()) > 0) {
    ASSERT_EQ(PlayRecordedBuffers(source, 1), 1);
    PumpAudio();
    ++handed;
    const RecordedSource state = RecordedSourceState(source);
    ASSERT_EQ(state.state, kAudioPlaying) << handed;
    ASSERT_EQ(state.queued, 4) << handed;
    ASSERT_EQ(RecordedHandedBlocks(source).size(), static_cast<std::size_t>(handed));
  }
  // The last partial block followed as soon as the ring was empty: the
  // program thread has waited long since its last frame.
  EXPECT_EQ(handed, 60);
  EXPECT_EQ(RecordedSourceState(source).playCalls, 1);
  const std::vector<std::int16_t> played = DrainToneQueue(machine);
  EXPECT_EQ(played, Silence(60 * kBlockFrames));
}

TEST_F(AudioStream, SourceThatRanDryIsRestartedByTheNextBlock) {
  PlayTone(300, 3);
  DrainToneQueue(machine);
  const AudioName source = ToneSource();
  ASSERT_EQ(RecordedSourceState(source).state, kAudioStopped);
  ASSERT_EQ(RecordedSourceState(source).playCalls, 1);
  PlayTone(300, 3);
  PumpAudio();
  const RecordedSource state = RecordedSourceState(source);
  EXPECT_EQ(state.state, kAudioPlaying);
  EXPECT_EQ(state.playCalls, 2);
  EXPECT_EQ(state.queued, 1);  // the played buffers were reclaimed first
  // A never-used buffer is taken before the reclaimed ones.
  EXPECT_EQ(RecordedHandedBlocks(source).back().buffer, ToneQueue().buffers[2]);
  EXPECT_EQ(ToneQueue().bufferStates[0].load(), kBufferFree);
  EXPECT_EQ(ToneQueue().bufferStates[1].load(), kBufferFree);
  EXPECT_EQ(ToneQueue().bufferStates[2].load(), kBufferQueued);
  // Once all four have been used, reclaimed ones are reused in order.
  PlayTone(1800, 4);  // 9678 frames with the partial 300 Hz block: three more blocks
  PumpAudio();
  const std::vector<HandedBlock> handed = RecordedHandedBlocks(source);
  ASSERT_EQ(handed.size(), 6u);
  EXPECT_EQ(handed[3].buffer, ToneQueue().buffers[3]);
  EXPECT_EQ(handed[4].buffer, ToneQueue().buffers[0]);
  EXPECT_EQ(handed[5].buffer, ToneQueue().buffers[1]);
}

TEST_F(AudioStream, ClosedQueueIsDestroyedAfterThreeSecondsOfSilenceAndThenSwept) {
  const SoundHandle handle = CreateSoundQueue();
  for (int i = 0; i < kBlockFrames; ++i) AddSampleFrame(0.5f, 0.5f, handle, kHandleGiven);
  PumpAudio();
  SoundQueue& queue = *FindSoundQueue(handle);
  const AudioName source = queue.source;
  queue.closing.store(1);
  queue.closeTime.store(machine.platform().MillisecondCounter());
  queue.closeState.store(kCloseRequested);

  machine.platform().AdvanceClock(3000);
  const std::size_t before = CallCount();
  PumpAudio();  // not more than 3000 ms yet
  EXPECT_EQ(CallsSince(before), Calls{});
  machine.platform().AdvanceClock(1);
  PumpAudio();  // still playing
  EXPECT_EQ(SoundObject(handle)->closeState.load(), kCloseRequested);
  PlayRecordedBuffers(source, 1);
  const std::size_t silent = CallCount();
  PumpAudio();
  EXPECT_EQ(CallsSince(silent), (Calls{"alGetSourcei", "alDeleteSources", "alDeleteBuffers"}));
  EXPECT_EQ(SoundObject(handle)->closeState.load(), kPlaybackDestroyed);
  EXPECT_EQ(SoundObject(handle)->kind.load(), kSampleQueueKind);  // until swept

  const std::size_t destroyed = CallCount();
  PumpAudio();
  EXPECT_EQ(CallCount(), destroyed);
  SweepClosedSounds();
  EXPECT_EQ(SoundObject(handle)->kind.load(), 0);
  EXPECT_EQ(CreateSoundQueue(), handle);  // the number is given out again
}

TEST_F(AudioStream, StopClosesTheDevice) {
  PlayTone(300, 3);
  const std::size_t before = CallCount();
  StopAudio();
  EXPECT_EQ(CallsSince(before), Calls{"alcCloseDevice"});
  EXPECT_FALSE(AudioStarted());
}

// The shutdown stops the audio once the program thread has parked: the
// blocks still queued are the program's own and go with the device.
TEST_F(AudioStream, StopFreesEveryQueuedBlock) {
  RunOnProgramThread(machine, [] { PlayTone(0, 40); });  // 23 full blocks and a partial one
  const SoundHandle handle = ToneQueueHandle.load();
  PumpAudio();  // four of them on the source
  ASSERT_EQ(RingBlockCount(ToneQueue()), 19u);
  StopAudio();
  const SoundQueue& entry = *SoundObject(handle);
  EXPECT_EQ(entry.kind.load(), 0);
  EXPECT_EQ(entry.ring, nullptr);
  EXPECT_EQ(entry.fillBlock, nullptr);
  EXPECT_TRUE(std::all_of(std::begin(entry.bufferBlocks), std::end(entry.bufferBlocks),
                          [](const SampleBlock* block) { return block == nullptr; }));
  EXPECT_EQ(FindSoundQueue(handle), nullptr);
}

// A driver of a long headless session plays the queue out between its steps:
// the queue, the source's buffers and the stand-in's records stay empty.
TEST_F(AudioStream, PlayingOutBetweenStepsKeepsALongSessionFlat) {
  constexpr int kSteps = 200;
  for (int step = 0; step < kSteps; ++step) {
    PlayTone(300, 3);                     // 7204 frames: a full block and a partial one
    machine.platform().AdvanceClock(21);  // the program goes on without sound for a while
    machine.PlayOutQueuedSound();
    const AudioName source = ToneSource();
    ASSERT_EQ(RingBlockCount(ToneQueue()), 0u) << step;
    ASSERT_EQ(ToneQueue().fillPosition.load(), 0) << step;
    ASSERT_TRUE(RecordedPlayedSamples(source).empty()) << step;
    ASSERT_TRUE(RecordedHandedBlocks(source).empty()) << step;
    ASSERT_EQ(RecordedSourceState(source).queued - RecordedSourceState(source).processed, 0) << step;
  }
  EXPECT_EQ(RecordedDroppedFrames(ToneSource()), std::uint64_t{kSteps} * 2 * kBlockFrames);
  EXPECT_LE(RecordedAudioCalls().size(), kKeptAudioCalls);
}

// Without a play-out the records keep only the most recent sound.
TEST_F(AudioStream, TheRecordsOfPlayedSoundAreBounded) {
  RunOnProgramThread(machine, [] { PlayTone(0, 2000); });  // 110 s: 1183 full blocks and a partial one
  machine.platform().AdvanceClock(21);
  EXPECT_EQ(PlayOutRecordedQueues(), 1184u);
  const AudioName source = ToneSource();
  const std::uint64_t kept = RecordedPlayedSamples(source).size() / 2;
  EXPECT_GE(kept, kKeptPlayedFrames);
  EXPECT_LE(kept, 2 * kKeptPlayedFrames);
  EXPECT_EQ(kept + RecordedDroppedFrames(source), std::uint64_t{1184} * kBlockFrames);
  EXPECT_EQ(RecordedHandedBlocks(source).size(), kKeptHandedBlocks);
}

// The program thread queues a long tone while this thread feeds and plays:
// whatever the interleaving, the source plays the tone whole.
TEST_F(AudioStream, FeedingWhileTheProgramQueues) {
  machine.Start([] { PlayTone(130, 30); });
  std::vector<std::int16_t> played;
  const Deadline deadline("the program thread to queue the tone and park");
  for (;;) {
    ASSERT_TRUE(deadline.InTime());
    PumpAudio();
    if (ToneQueueHandle.load() != 0) PlayRecordedBuffers(ToneSource(), 1);
    if (machine.platform().CurrentHalt() == Halt::Parked) break;
  }
  played = DrainToneQueue(machine);
  const std::vector<std::int16_t> tone = StoredTone(130, 30);
  ASSERT_GE(played.size(), tone.size());
  EXPECT_TRUE(std::equal(tone.begin(), tone.end(), played.begin()));
  EXPECT_TRUE(std::all_of(played.begin() + static_cast<std::ptrdiff_t>(tone.size()), played.end(),
                          [](std::int16_t v) { return v == 0; }));
}

}  // namespace
}  // namespace terrivox
