// The drawing primitives the game leans on: region fill (whole page, inside
// boxes of growing size, and outlines that make the fill work hardest),
// ReadPixel on the territory sampling grid, a long diagonal line and block
// puts. Each reports the pixels it touches, and the families fit a linear
// complexity over them. Two plain passes over the page's 64,000 bytes give
// the yardstick for the fills.

#include <benchmark/benchmark.h>

#include <vector>

#include "headless/headless_machine.h"
#include "screen/block_copy.h"
#include "screen/draw_line.h"
#include "screen/pixels.h"
#include "screen/region_fill.h"
#include "screen/screen_image.h"
#include "screen/screen_mode.h"

namespace terrivox {
namespace {

constexpr std::int64_t kPagePixels = 64'000;
constexpr std::uint32_t kLineMask = kLineFirstPointGiven | kLineColorGiven;
constexpr std::uint32_t kFillAndBorder = kFillColorGiven | kBorderColorGiven;
constexpr std::uint32_t kBorder = 4;

void GameScreen() { SetScreenMode(7, 0, 0, kModeGiven); }

void BM_PlainPassReadPage(benchmark::State& state) {
  HeadlessMachine machine;
  GameScreen();
  const ScreenImage& page = DrawingPage();
  for (auto _ : state) {
    std::uint32_t sum = 0;
    for (std::int64_t index = 0; index < kPagePixels; ++index) sum += LoadByte(page.pixels[index]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPagePixels);
}
BENCHMARK(BM_PlainPassReadPage);

void BM_PlainPassWritePage(benchmark::State& state) {
  HeadlessMachine machine;
  GameScreen();
  ScreenImage& page = DrawingPage();
  std::uint8_t colour = 0;
  for (auto _ : state) {
    colour ^= 1;
    for (std::int64_t index = 0; index < kPagePixels; ++index) StoreByte(page.pixels[index], colour);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPagePixels);
}
BENCHMARK(BM_PlainPassWritePage);

// Fills alternate between two colours, so every call repaints the region.
void FillAlternately(benchmark::State& state, float x, float y, std::int64_t pixels) {
  std::uint32_t fill = 1;
  for (auto _ : state) {
    fill ^= 3;  // 2, 1, 2, ...
    FillRegion(x, y, fill, kBorder, 0, kFillAndBorder);
  }
  state.SetItemsProcessed(state.iterations() * pixels);
  state.SetComplexityN(pixels);
}

void BM_FillRegionEmptyPage(benchmark::State& state) {
  HeadlessMachine machine;
  GameScreen();
  FillAlternately(state, 160, 100, kPagePixels);
}
BENCHMARK(BM_FillRegionEmptyPage);

// The inside of a box outline of side N.
void BM_FillRegionInsideBox(benchmark::State& state) {
  HeadlessMachine machine;
  GameScreen();
  const auto side = static_cast<float>(state.range(0));
  DrawLine(0, 0, side + 1, side + 1, kBorder, kBoxOutlineKind, 0, kLineMask);
  FillAlternately(state, 1, 1, state.range(0) * state.range(0));
}
BENCHMARK(BM_FillRegionInsideBox)->Arg(16)->Arg(32)->Arg(64)->Arg(128)->Arg(198)->Complexity(benchmark::oN);

// A one-pixel corridor snaking down the page between border walls: one or
// two pixels per generation, the most generations a page can hold.
void BM_FillRegionSerpentine(benchmark::State& state) {
  HeadlessMachine machine;
  GameScreen();
  const std::int64_t rows = state.range(0);  // corridor rows 0, 2, 4, ... below `rows`
  for (std::int64_t wall = 1; wall < rows; wall += 2) {
    const float gapAtRight = (wall / 2) % 2 == 0;
    DrawLine(gapAtRight ? 0.0f : 1.0f, static_cast<float>(wall), gapAtRight ? 318.0f : 319.0f,
             static_cast<float>(wall), kBorder, kLineKind, 0, kLineMask);
  }
  DrawLine(0, static_cast<float>(rows), 319, static_cast<float>(rows), kBorder, kLineKind, 0, kLineMask);
  const std::int64_t corridors = (rows + 1) / 2;
  FillAlternately(state, 0, 0, corridors * 320 + (corridors - 1));
}
BENCHMARK(BM_FillRegionSerpentine)->Arg(25)->Arg(49)->Arg(99)->Arg(199)->Complexity(benchmark::oN);

// Border dots at every even (x, y): a quarter of the page stops the fill,
// and most looks land on a border pixel.
void BM_FillRegionDottedPage(benchmark::State& state) {
  HeadlessMachine machine;
  GameScreen();
  for (int y = 0; y < 200; y += 2) {
    for (int x = 0; x < 320; x += 2)
      SetPixel(static_cast<float>(x), static_cast<float>(y), kBorder, kPixelColorGiven);
  }
  FillAlternately(state, 1, 1, kPagePixels * 3 / 4);
}
BENCHMARK(BM_FillRegionDottedPage);

// The territory count: x = 10, 14, ..., 310 and y = 40, 43, ..., 190.
void BM_ReadPixelSamplingGrid(benchmark::State& state) {
  HeadlessMachine machine;
  GameScreen();
  for (auto _ : state) {
    int green = 0;
    int red = 0;
    for (int x = 10; x <= 310; x += 4) {
      for (int y = 40; y <= 190; y += 3) {
        const float colour = ReadPixel(static_cast<float>(x), static_cast<float>(y), kReadPixelColor);
        green += colour == 2;
        red += colour == 4;
      }
    }
    benchmark::DoNotOptimize(green);
    benchmark::DoNotOptimize(red);
  }
  state.SetItemsProcessed(state.iterations() * 3876);
}
BENCHMARK(BM_ReadPixelSamplingGrid);

// A diagonal of N pixels from (0, 0), at the slope of the page's diagonal;
// N = 319 is the line (0, 0)-(318, 199).
void BM_DrawLineDiagonal(benchmark::State& state) {
  HeadlessMachine machine;
  GameScreen();
  const std::int64_t pixels = state.range(0);
  const auto x2 = static_cast<float>(pixels - 1);
  const float y2 = x2 * 199.0f / 318.0f;
  std::uint32_t colour = 0;
  for (auto _ : state) DrawLine(0, 0, x2, y2, ++colour, kLineKind, 0, kLineMask);
  state.SetItemsProcessed(state.iterations() * pixels);
  state.SetComplexityN(pixels);
}
BENCHMARK(BM_DrawLineDiagonal)->Arg(40)->Arg(80)->Arg(160)->Arg(319)->Complexity(benchmark::oN);

// PutBlock of an N × N block with the plain-copy action (N = 29: the game's
// largest block).
void BM_PutBlockCopy(benchmark::State& state) {
  HeadlessMachine machine;
  GameScreen();
  const auto side = static_cast<std::uint32_t>(state.range(0));
  DrawLine(0, 0, static_cast<float>(side - 1), static_cast<float>(side - 1), 13, kBoxOutlineKind, 0, kLineMask);
  std::vector<std::uint32_t> array((BlockBufferBytes(side, side) + 3) / 4);
  const ArraySlice buffer = SliceOfArray(array.data(), static_cast<std::int64_t>(array.size()));
  GetBlock(0, 0, static_cast<float>(side - 1), static_cast<float>(side - 1), buffer, 0, 0);
  for (auto _ : state) PutBlock(100, 20, buffer, kPutCopy, 0, 0);
  const std::int64_t pixels = static_cast<std::int64_t>(side) * side;
  state.SetItemsProcessed(state.iterations() * pixels);
  state.SetComplexityN(pixels);
}
BENCHMARK(BM_PutBlockCopy)->Arg(8)->Arg(16)->Arg(29)->Arg(64)->Arg(128)->Complexity(benchmark::oN);

// The game's sprite move: exclusive-or off and on again.
void BM_PutBlockExclusiveOr29(benchmark::State& state) {
  HeadlessMachine machine;
  GameScreen();
  std::vector<std::uint32_t> array(117);
  const ArraySlice buffer = SliceOfArray(array.data(), 117);
  DrawLine(0, 0, 28, 28, 13, kBoxOutlineKind, 0, kLineMask);
  GetBlock(0, 0, 28, 28, buffer, 0, 0);
  for (auto _ : state) PutBlock(100, 20, buffer, kPutExclusiveOr, 0, 0);
  state.SetItemsProcessed(state.iterations() * 29 * 29);
}
BENCHMARK(BM_PutBlockExclusiveOr29);

}  // namespace
}  // namespace terrivox
