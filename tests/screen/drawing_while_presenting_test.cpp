// The presentation thread copies the visible page while the program thread
// draws into it, with no lock around the pixels. Every primitive runs here
// against a thread that builds frames without pause; the sanitizer builds
// check that this is free of data races, and the last frame shows the page.

#include <atomic>
#include <thread>

#include "display/frame_builder.h"
#include "display/frame_slots.h"
#include "screen/block_copy.h"
#include "screen/draw_line.h"
#include "screen/pixels.h"
#include "screen/region_fill.h"
#include "screen_fixture.h"
#include "support/eventually.h"

namespace terrivox {
namespace {

void FreeAllSlots() {
  std::lock_guard<std::mutex> guard(FrameSlotLock);
  for (FrameSlot& slot : FrameSlots) slot.state.store(kSlotFree);
}

using DrawingWhilePresenting = testing::GameScreen;

TEST_F(DrawingWhilePresenting, EveryPrimitiveDrawsWhileFramesAreBuilt) {
  std::atomic<bool> done{false};
  std::atomic<int> frames{0};
  std::thread presenter([&] {
    while (!done.load()) {
      FreeAllSlots();
      BuildFrame();
      frames.fetch_add(1);
    }
  });
  std::vector<std::uint32_t> block(117);
  const ArraySlice buffer = SliceOfArray(block.data(), 117);
  const std::uint32_t lineMask = kLineFirstPointGiven | kLineColorGiven;
  const HangWatch watch("three frames built while drawing, and the presenter's end");
  for (int round = 0; round < 40 || frames.load() < 3; ++round) {
    const auto colour = static_cast<std::uint32_t>(round % 15 + 1);
    DrawLine(0, 0, 319, 199, colour, kBoxOutlineKind, 0, lineMask);
    DrawLine(10, 10, 300, 190, colour, kLineKind, 0, lineMask);
    FillRegion(200, 20, colour, colour, 0, kFillColorGiven);
    SetPixel(5, 5, colour, kPixelColorGiven);
    GetBlock(0, 0, 28, 28, buffer, 0, 0);
    PutBlock(100, 100, buffer, kPutExclusiveOr, 0, 0);
    LocateCursor(24, 1, 0, 0, 0, kCursorRowGiven | kCursorColumnGiven);
    PrintText("Scrolling while the frame is copied", true);
    SetFont(8, 0, kFontGiven);
  }
  done.store(true);
  presenter.join();
  EXPECT_GE(frames.load(), 3);

  FreeAllSlots();
  ForceFrame.store(1);  // convert even when the presenter saw this state already
  BuildFrame();
  const FrameSlot* newest = nullptr;
  for (const FrameSlot& slot : FrameSlots) {
    if (slot.state.load() == kSlotReady && (newest == nullptr || slot.order > newest->order)) newest = &slot;
  }
  ASSERT_NE(newest, nullptr);
  ASSERT_EQ(newest->width, 320);
  ASSERT_EQ(newest->height, 200);
  for (int index = 0; index < 64'000; index += 97) {
    ASSERT_EQ(newest->pixels[index], Page().palette[LoadByte(Page().pixels[index])]) << index;
  }
}

}  // namespace
}  // namespace terrivox
