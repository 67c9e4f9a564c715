/*
 * Tests for the sample queue, each on a fresh HeadlessMachine. AddSampleFrame turns float frames
 * into 16-bit stereo in a partial block, 4 bytes a frame. A full block goes into a ring of slots
 * between a read index and a write index, or is dropped when the ring is full. PumpAudio hands
 * ring blocks to the recording audio library, and QueuedSeconds counts the blocks still waiting or
 * queued there. The tests also cover handles that are not open, the default and tone queues, the
 * queue lock and a full handle table.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "frame/runtime_errors.h"
#include "sound/audio_feeder.h"
#include "sound/play_tone.h"
#include "sound/sample_queue.h"
#include "sound_fixture.h"

namespace terrivox {
namespace {

using namespace sound_test;

// Adds `frames` identical frames with left `value` and right `-value`. At the default 0.25 each
// channel stores 0.25 x 32767 = 8191.75, truncated to 8191 and -8191.
void AddFrames(SoundHandle handle, std::int32_t frames, float value = 0.25f) {
  for (std::int32_t i = 0; i < frames; ++i) AddSampleFrame(value, -value, handle, kRightGiven | kHandleGiven);
}

TEST(AddSampleFrame, StoresBothChannelsTruncatedTowardZero) {
  HeadlessMachine machine;
  const SoundHandle handle = CreateSoundQueue();
  AddSampleFrame(0.5f, -0.5f, handle, kRightGiven | kHandleGiven);
  AddSampleFrame(0.75f, 0.0f, handle, kHandleGiven);  // right not given: right = left
  AddSampleFrame(-1.0f, 1.0f, handle, kRightGiven | kHandleGiven);
  const SoundQueue& queue = *FindSoundQueue(handle);
  // Three frames of 4 bytes each.
  EXPECT_EQ(queue.fillPosition.load(), 12);
  // 0.5 x 32767 = 16383.5 gives 16383, 0.75 x 32767 = 24575.25 gives 24575, and -1.0 gives -32767,
  // never -32768.
  const std::int16_t expected[] = {16383, -16383, 24575, 24575, -32767, 32767};
  EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), queue.fillBlock->samples));
  EXPECT_EQ(queue.readIndex.load(), 0u);  // no block pushed yet
}

TEST(AddSampleFrame, FullBlockGoesToTheRing) {
  HeadlessMachine machine;
  const SoundHandle handle = CreateSoundQueue();
  SoundQueue& queue = *FindSoundQueue(handle);
  // One frame short of a block, so nothing has reached the ring yet.
  AddFrames(handle, kBlockFrames - 1);
  EXPECT_EQ(queue.fillPosition.load(), kBlockBytes - 4);
  EXPECT_EQ(queue.readIndex.load(), 0u);
  // The last frame completes the block. It lands in slot 1, the fill position restarts at 0, and
  // the ring becomes read 1, write 2.
  AddFrames(handle, 1);
  EXPECT_EQ(queue.fillPosition.load(), 0);
  EXPECT_EQ(queue.readIndex.load(), 1u);
  EXPECT_EQ(queue.writeIndex.load(), 2u);
  // The last frame of the pushed block, left then right.
  EXPECT_EQ(queue.ring[1]->samples[kBlockBytes / 2 - 2], 8191);
  EXPECT_EQ(queue.ring[1]->samples[kBlockBytes / 2 - 1], -8191);
  // A second block goes to slot 2 and leaves the read index alone.
  AddFrames(handle, kBlockFrames);
  EXPECT_EQ(queue.readIndex.load(), 1u);
  EXPECT_EQ(queue.writeIndex.load(), 3u);
}

TEST(AddSampleFrame, RefusesWhatIsNotAnOpenSampleQueue) {
  HeadlessMachine machine;
  const SoundHandle handle = CreateSoundQueue();
  // Each bad handle raises error 5: one past the only open queue, a negative handle, and one past
  // the table's end.
  for (SoundHandle wrong : {handle + 1, -1, kMaxSoundObjects + 1}) {
    AddSampleFrame(0.5f, 0.5f, wrong, kRightGiven | kHandleGiven);
    EXPECT_EQ(PendingErrorNumber(), 5u) << wrong;
    ClearPendingError();
  }
  // A queue marked as closing is refused like one that is not open.
  FindSoundQueue(handle)->closing.store(1);
  AddSampleFrame(0.5f, 0.5f, handle, kRightGiven | kHandleGiven);
  EXPECT_EQ(PendingErrorNumber(), 5u);
  ClearPendingError();
  // A given handle 0 is quietly ignored.
  AddSampleFrame(0.5f, 0.5f, 0, kRightGiven | kHandleGiven);
  EXPECT_FALSE(ErrorPending());
}

TEST(AddSampleFrame, WithoutAHandleUsesTheDefaultQueue) {
  HeadlessMachine machine;
  PlayTone(1800, 1);  // the tone queue takes number 1
  // Without kHandleGiven the frame goes to the default queue, made on first use.
  AddSampleFrame(0.5f, 0, 0, 0);
  AddSampleFrame(0.5f, 0, 0, 0);
  // The tone queue holds 1, so the default queue is 2. HighestSoundHandle staying 2 shows the
  // second call reused it.
  EXPECT_EQ(DefaultQueueHandle.load(), 2);
  EXPECT_EQ(FindSoundQueue(2)->fillPosition.load(), 8);
  EXPECT_EQ(HighestSoundHandle(), 2);
}

TEST(AddSampleFrame, TheToneQueueNotesWhenItsLastFrameCame) {
  HeadlessMachine machine;
  PlayTone(1800, 1);
  const SoundHandle other = CreateSoundQueue();
  // The clock moves on so that the counter differs from any time noted while the tone was queued.
  machine.platform().AdvanceClock(500);
  AddSampleFrame(0.5f, 0, other, kHandleGiven);
  EXPECT_NE(ToneLastAdded.load(), machine.platform().MillisecondCounter());
  AddSampleFrame(0.5f, 0, ToneQueueHandle.load(), kHandleGiven);
  EXPECT_EQ(ToneLastAdded.load(), machine.platform().MillisecondCounter());
}

TEST(AddSampleFrame, FullRingDiscardsTheBlock) {
  HeadlessMachine machine;
  const SoundHandle handle = CreateSoundQueue();
  SoundQueue& queue = *FindSoundQueue(handle);
  AddFrames(handle, kBlockFrames);  // slot 1; read 1, write 2
  // Pretend 65535 blocks wait: the slot after the write index is the read index.
  queue.readIndex.store(3);
  AddFrames(handle, kBlockFrames, 0.5f);
  // The completed block was dropped: the write index did not move, the fill position still
  // restarted, and slot 2 stays empty.
  EXPECT_EQ(queue.writeIndex.load(), 2u);
  EXPECT_EQ(queue.fillPosition.load(), 0);
  EXPECT_EQ(queue.ring[2], nullptr);
  // With room again the next block goes in.
  queue.readIndex.store(1);
  AddFrames(handle, kBlockFrames, 0.5f);
  EXPECT_EQ(queue.writeIndex.load(), 3u);
  ASSERT_NE(queue.ring[2], nullptr);
  EXPECT_EQ(queue.ring[2]->samples[0], 16383);
}

TEST(SampleQueue, SlotAfterTheLastIsOne) {
  HeadlessMachine machine;
  // 300 Hz for 3 ticks keeps 7204 frames. One 4096-frame block is pushed and 3108 frames stay in
  // the partial block.
  PlayTone(300, 3);  // one block pushed and handed over below
  PumpAudio();
  SoundQueue& queue = ToneQueue();
  ASSERT_EQ(queue.readIndex.load(), 2u);
  // Move the empty ring to its last slot.
  queue.readIndex.store(kRingCapacity);
  queue.writeIndex.store(kRingCapacity);
  // 4096 - 3108 frames finish that block in slot kRingCapacity, after which the write index wraps
  // to 1.
  AddFrames(ToneQueueHandle.load(), kBlockFrames - 3108, 0.5f);  // completes the partial block
  EXPECT_EQ(queue.writeIndex.load(), 1u);
  EXPECT_EQ(RingBlockCount(queue), 1u);
  PumpAudio();
  EXPECT_EQ(queue.readIndex.load(), 1u);
  const std::vector<HandedBlock> handed = RecordedHandedBlocks(ToneSource());
  ASSERT_EQ(handed.size(), 2u);
  // The last frame of 0.5 frames has a right channel of -16383.
  EXPECT_EQ(handed[1].samples.back(), -16383);
  EXPECT_EQ(queue.bufferSlots[1], kRingCapacity);
}

TEST(QueuedSeconds, CountsRingBlocksAndQueuedBuffers) {
  HeadlessMachine machine;
  const SoundHandle handle = CreateSoundQueue();
  EXPECT_EQ(QueuedSeconds(handle), 0);  // nothing pushed yet
  // The 100 frames in the partial block never count.
  AddFrames(handle, 4 * kBlockFrames + 100);
  // Four blocks are 0.3715 s: below 0.375 s, reported as nothing.
  EXPECT_EQ(QueuedSeconds(handle), 0);
  AddFrames(handle, kBlockFrames);
  // Five blocks make 5 x 4096 / 44100 = 0.4644 s.
  EXPECT_DOUBLE_EQ(QueuedSeconds(handle), 5.0 * 4096 / 44100);
  // Handed to the library, the blocks still count while queued, played or not.
  PumpAudio();
  EXPECT_EQ(RingBlockCount(*FindSoundQueue(handle)), 1u);
  EXPECT_DOUBLE_EQ(QueuedSeconds(handle), 5.0 * 4096 / 44100);
  const AudioName source = FindSoundQueue(handle)->source;
  // Played buffers still count until a later pump reclaims them.
  EXPECT_EQ(PlayRecordedBuffers(source, 2), 2);
  EXPECT_DOUBLE_EQ(QueuedSeconds(handle), 5.0 * 4096 / 44100);
  // Reclaimed buffers no longer count.
  PumpAudio();
  EXPECT_EQ(RingBlockCount(*FindSoundQueue(handle)), 0u);
  EXPECT_EQ(QueuedSeconds(handle), 0);  // 3 buffers queued: 0.279 s
  // A handle with no queue reports 0.
  EXPECT_EQ(QueuedSeconds(handle + 1), 0);
}

TEST(QueueLock, AddSampleFrameWaitsYieldingWhileTheLockIsHeld) {
  HeadlessMachine machine;
  const SoundHandle handle = CreateSoundQueue();
  // Taking the lock before the program thread starts makes its AddSampleFrame find the lock held.
  TakeQueueLock();
  machine.Start([handle] { AddSampleFrame(0.5f, 0.5f, handle, kRightGiven | kHandleGiven); });
  // The program thread yields (zero-length sleeps) until the lock is free.
  while (machine.platform().ProgramSleeps().size() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(FindSoundQueue(handle)->fillPosition.load(), 0);
  for (std::uint32_t sleep : machine.platform().ProgramSleeps()) EXPECT_EQ(sleep, 0u);
  ReleaseQueueLock();
  EXPECT_EQ(machine.RunUntilHalt(), Halt::Parked);
  // Once released, the single frame is written (4 bytes) and the routine returns, parking the
  // machine.
  EXPECT_EQ(FindSoundQueue(handle)->fillPosition.load(), 4);
}

TEST(CreateSoundQueue, FullTableRaisesIllegalFunctionCall) {
  HeadlessMachine machine;
  // Handles are given out in order, from 1 to kMaxSoundObjects.
  for (SoundHandle handle = 1; handle <= kMaxSoundObjects; ++handle) ASSERT_EQ(CreateSoundQueue(), handle);
  // With every slot used, the answer is 0 and error 5 (illegal function call) is left pending.
  EXPECT_EQ(CreateSoundQueue(), 0);
  EXPECT_EQ(PendingErrorNumber(), 5u);
}

}  // namespace
}  // namespace terrivox
