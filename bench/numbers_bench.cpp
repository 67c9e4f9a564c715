// The game's number formatting (the fuel figure after every pen step, "###.#"
// on a single) and the generator and timer it reads once per battle.

#include <benchmark/benchmark.h>

#include <string>

#include "headless/headless_machine.h"
#include "numbers/format_using.h"
#include "numbers/random_numbers.h"
#include "numbers/timer_seconds.h"

namespace terrivox {
namespace {

void BM_FormatUsingFuel(benchmark::State& state) {
  HeadlessMachine machine;
  float fuel = 45.3f;
  for (auto _ : state) {
    std::string text = FormatUsing("###.#", fuel);
    benchmark::DoNotOptimize(text);
    fuel -= 0.1f;
    if (fuel < 0) fuel = 999.9f;
  }
}
BENCHMARK(BM_FormatUsingFuel);

void BM_FormatUsingExponent(benchmark::State& state) {
  HeadlessMachine machine;
  for (auto _ : state) {
    std::string text;
    benchmark::DoNotOptimize(FormatUsing("##.####^^^^", 1.0e-30, 0, text));
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_FormatUsingExponent);

void BM_NextRandom(benchmark::State& state) {
  HeadlessMachine machine;
  for (auto _ : state) benchmark::DoNotOptimize(NextRandom(0, 0));
}
BENCHMARK(BM_NextRandom);

void BM_TimerSeconds(benchmark::State& state) {
  HeadlessMachine machine;
  for (auto _ : state) benchmark::DoNotOptimize(TimerSeconds(0, 0));
}
BENCHMARK(BM_TimerSeconds);

}  // namespace
}  // namespace terrivox
