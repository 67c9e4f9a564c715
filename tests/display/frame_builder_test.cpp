#include "display/frame_builder.h"

#include <gtest/gtest.h>

#include "display/frame_slots.h"
#include "display/presentation.h"
#include "display/window_wake.h"
#include "frame/run_state.h"
#include "headless/headless_machine.h"
#include "screen/screen_image.h"
#include "screen/screen_mode.h"

namespace terrivox {
namespace {

class FrameBuilderTest : public testing::Test {
 protected:
  void SetUp() override { SetScreenMode(7, 0, 0, kModeGiven); }

  static int CountState(std::int32_t state) {
    int count = 0;
    for (const FrameSlot& slot : FrameSlots) count += slot.state.load() == state;
    return count;
  }

  HeadlessMachine machine;
};

TEST_F(FrameBuilderTest, ConvertsIndicesThroughThePalette) {
  StoreByte(DrawingPage().pixels[0], 6);
  StoreByte(DrawingPage().pixels[319 + 199 * 320], 15);
  BuildFrame();
  ASSERT_EQ(CountState(kSlotReady), 1);
  const FrameSlot* slot = nullptr;
  for (const FrameSlot& candidate : FrameSlots) {
    if (candidate.state.load() == kSlotReady) slot = &candidate;
  }
  ASSERT_EQ(slot->width, 320);
  ASSERT_EQ(slot->height, 200);
  EXPECT_EQ(slot->pixels[0], 0xFFAA5500u);  // brown
  EXPECT_EQ(slot->pixels[1], 0xFF000000u);
  EXPECT_EQ(slot->pixels[319 + 199 * 320], 0xFFFFFFFFu);
  EXPECT_EQ(LatestBuiltOrder.load(), slot->order);
  EXPECT_EQ(HaveFrame.load(), 1);
}

TEST_F(FrameBuilderTest, UnchangedPageBuildsNoFrameAndGivesTheWindowNothingToDo) {
  BuildFrame();
  const std::uint64_t first = LatestBuiltOrder.load();
  const std::uint64_t wakes = WindowWakeups();
  BuildFrame();
  BuildFrame();
  EXPECT_EQ(CountState(kSlotReady), 1);
  // The order stays, so the redraw finds nothing new, and the window thread
  // is not woken.
  EXPECT_EQ(LatestBuiltOrder.load(), first);
  EXPECT_EQ(WindowWakeups(), wakes);
  // A changed pixel makes a new frame and wakes the window.
  StoreByte(DrawingPage().pixels[100], 4);
  BuildFrame();
  EXPECT_EQ(CountState(kSlotReady), 2);
  EXPECT_GT(LatestBuiltOrder.load(), first);
  EXPECT_EQ(WindowWakeups(), wakes + 1);
}

// A new colour in a palette entry the page shows is a new picture, though
// not one pixel's index has changed.
TEST_F(FrameBuilderTest, PaletteChangeAloneBuildsAndPresentsAFrameInTheNewColours) {
  StoreByte(DrawingPage().pixels[0], 6);
  BuildFrame();
  bool changed = false;
  const FrameSlot* shown = ChooseShownFrame(&changed);
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->pixels[0], 0xFFAA5500u);  // brown
  const std::uint64_t first = LatestBuiltOrder.load();
  const std::uint64_t wakes = WindowWakeups();

  DrawingPage().palette[6] = 0xFF123456u;
  BuildFrame();
  EXPECT_GT(LatestBuiltOrder.load(), first);
  EXPECT_EQ(WindowWakeups(), wakes + 1);
  shown = ChooseShownFrame(&changed);
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(changed);
  EXPECT_EQ(shown->order, LatestBuiltOrder.load());
  EXPECT_EQ(shown->pixels[0], 0xFF123456u);
  EXPECT_EQ(shown->pixels[1], 0xFF000000u);  // entry 0 as it was
  // Built once: the next pass finds nothing new.
  BuildFrame();
  EXPECT_EQ(ChooseShownFrame(&changed), shown);
  EXPECT_FALSE(changed);
}

TEST_F(FrameBuilderTest, WhilePausedFramesAreBuiltButTheWindowIsNotWoken) {
  Suspended.store(1);
  const std::uint64_t wakes = WindowWakeups();
  StoreByte(DrawingPage().pixels[5], 4);
  BuildFrame();
  EXPECT_EQ(CountState(kSlotReady), 1);
  EXPECT_EQ(WindowWakeups(), wakes);
  // The key that ends the pause wakes the window (see KeyDown); frames
  // built after it do again.
  Suspended.store(0);
  StoreByte(DrawingPage().pixels[5], 2);
  BuildFrame();
  EXPECT_EQ(WindowWakeups(), wakes + 1);
}

// While the program waits for a key nothing draws: the page is compared
// once in each wait, not on every pass.
TEST_F(FrameBuilderTest, WhileTheProgramWaitsForAKeyThePageIsComparedOncePerWait) {
  ProgramKeyWaits.store(1);  // in a key wait
  BuildFrame();
  EXPECT_EQ(CountState(kSlotReady), 1);
  // A change no program could make during the wait goes unseen: proof that
  // the page is not compared again.
  StoreByte(DrawingPage().pixels[7], 9);
  BuildFrame();
  EXPECT_EQ(CountState(kSlotReady), 1);
  // A forced frame is built all the same.
  ForceFrame.store(1);
  BuildFrame();
  EXPECT_EQ(CountState(kSlotReady), 2);
  StoreByte(DrawingPage().pixels[7], 10);
  BuildFrame();
  EXPECT_EQ(CountState(kSlotReady), 2);
  // The next wait: the page is compared once more and the change is built.
  ProgramKeyWaits.store(3);
  BuildFrame();
  EXPECT_EQ(CountState(kSlotReady), 3);
  // Running (even): compared on every pass.
  ProgramKeyWaits.store(4);
  StoreByte(DrawingPage().pixels[7], 11);
  BuildFrame();
  EXPECT_EQ(CountState(kSlotReady), 3);  // the oldest unseen frame gave its slot
  const FrameSlot* newest = nullptr;
  for (const FrameSlot& slot : FrameSlots) {
    if (slot.order == LatestBuiltOrder.load()) newest = &slot;
  }
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(newest->pixels[7], 0xFF55FFFFu);  // light cyan
}

TEST_F(FrameBuilderTest, ForcedFrameSkipsTheUnchangedTest) {
  BuildFrame();
  SetFullScreen(3, 0);
  BuildFrame();
  EXPECT_EQ(CountState(kSlotReady), 2);
  EXPECT_EQ(ForceFrame.load(), 0);
}

TEST_F(FrameBuilderTest, OldestUnseenFrameIsReclaimedOnlyWhenNothingIsFree) {
  for (int build = 0; build < 3; ++build) {
    StoreByte(DrawingPage().pixels[build], 1);
    BuildFrame();
  }
  EXPECT_EQ(CountState(kSlotReady), 3);
  std::uint64_t oldest = UINT64_MAX;
  for (const FrameSlot& slot : FrameSlots) oldest = std::min(oldest, slot.order);
  StoreByte(DrawingPage().pixels[10], 2);
  BuildFrame();
  EXPECT_EQ(CountState(kSlotReady), 3);
  for (const FrameSlot& slot : FrameSlots) EXPECT_NE(slot.order, oldest);
  EXPECT_TRUE(machine.platform().Dialogs().empty());
}

TEST_F(FrameBuilderTest, NoSlotToClaimShowsTheAlert) {
  for (FrameSlot& slot : FrameSlots) slot.state.store(kSlotShown);
  BuildFrame();
  const auto dialogs = machine.platform().Dialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].caption, "Alert");
  EXPECT_EQ(dialogs[0].text, "Software frame buffer: Failed to find available frame");
}

TEST_F(FrameBuilderTest, PendingModeChangeIsAcknowledgedAndNothingIsBuilt) {
  ModeChangeRequest.store(kModeChangeRequested);
  BuildFrame();
  EXPECT_EQ(ModeChangeRequest.load(), kModeChangeAcknowledged);
  EXPECT_EQ(CountState(kSlotReady), 0);
  ModeChangeRequest.store(kModeChangeIdle);
}

TEST_F(FrameBuilderTest, RedrawChoosesTheNewestAndFreesOlderFrames) {
  bool changed = true;
  for (FrameSlot& slot : FrameSlots) slot.state.store(kSlotFree);
  EXPECT_EQ(ChooseShownFrame(&changed), nullptr);
  StoreByte(DrawingPage().pixels[0], 1);
  BuildFrame();
  StoreByte(DrawingPage().pixels[0], 2);
  BuildFrame();
  FrameSlot* shown = ChooseShownFrame(&changed);
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(changed);
  EXPECT_EQ(shown->order, LatestBuiltOrder.load());
  EXPECT_EQ(CountState(kSlotShown), 1);
  EXPECT_EQ(CountState(kSlotReady), 0);
  EXPECT_EQ(ChooseShownFrame(&changed), shown);
  EXPECT_FALSE(changed);
  // The builder never writes into the shown slot.
  StoreByte(DrawingPage().pixels[0], 3);
  BuildFrame();
  EXPECT_EQ(shown->state.load(), kSlotShown);
  EXPECT_EQ(shown->pixels[0], 0xFF00AA00u);
}

TEST_F(FrameBuilderTest, ModeChangeRebuildsEvenAnEqualPage) {
  BuildFrame();
  SetScreenMode(0, 0, 0, kModeGiven);
  SetScreenMode(7, 0, 0, kModeGiven);
  EXPECT_EQ(HaveFrame.load(), 0);
  BuildFrame();
  EXPECT_EQ(CountState(kSlotReady), 2);
}

}  // namespace
}  // namespace terrivox
