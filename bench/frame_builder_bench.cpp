// BuildFrame for an unchanged page (one comparison of 64,000 bytes and 16
// palette entries) and for a changed page (snapshot and conversion).

#include <benchmark/benchmark.h>

#include "display/frame_builder.h"
#include "display/frame_slots.h"
#include "headless/headless_machine.h"
#include "screen/screen_image.h"
#include "screen/screen_mode.h"

namespace terrivox {
namespace {

void FreeAllSlots() {
  for (FrameSlot& slot : FrameSlots) slot.state.store(kSlotFree);
}

void BM_BuildFrameUnchangedPage(benchmark::State& state) {
  HeadlessMachine machine;
  SetScreenMode(7, 0, 0, kModeGiven);
  BuildFrame();
  for (auto _ : state) {
    FreeAllSlots();
    BuildFrame();
  }
  state.SetBytesProcessed(state.iterations() * 64'000);
}
BENCHMARK(BM_BuildFrameUnchangedPage);

void BM_BuildFrameChangedPage(benchmark::State& state) {
  HeadlessMachine machine;
  SetScreenMode(7, 0, 0, kModeGiven);
  ScreenImage& page = DrawingPage();
  std::uint8_t colour = 0;
  for (auto _ : state) {
    StoreByte(page.pixels[31'999], colour = static_cast<std::uint8_t>((colour + 1) & 15));
    FreeAllSlots();
    BuildFrame();
  }
  state.SetBytesProcessed(state.iterations() * 64'000);
}
BENCHMARK(BM_BuildFrameChangedPage);

}  // namespace
}  // namespace terrivox
