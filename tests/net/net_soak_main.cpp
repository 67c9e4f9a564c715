// terrivox-net-soak [KEYS [SEED]]: two developer consoles in a network game
// over loopback; KEYS random battle keys (20,000 by default) typed on both
// machines at random moments (seed 1 by default). Prints the figures and
// ends with status 0 when the games never parted, 1 otherwise.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "net/net_games.h"

int main(int argc, char** argv) {
  using namespace terrivox::net_test;
  const std::uint32_t keys = argc > 1 ? static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 20'000;
  const std::uint32_t seed = argc > 2 ? static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 1;
  std::printf("soak: %u keys, seed %u\n", keys, seed);
  const auto start = std::chrono::steady_clock::now();
  NetPair pair;
  std::string problem;
  if (!pair.Connect(TERRIVOX_CONSOLE, &problem)) {
    std::printf("no game: %s\n", problem.c_str());
    return 1;
  }
  const GameRun run = PlaySoak(pair, keys, seed);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "keys typed %u, inputs played %u, battles %u, turn starts %zu (host) %zu (joiner), checked %u/%u, "
      "%.1f s\n",
      run.keysTyped, run.inputs, run.battles, run.hostTurns.size(), run.joinerTurns.size(), run.hostChecked,
      run.joinerChecked, seconds);
  if (!run.ok) {
    std::printf("the games parted: %s\n", run.problem.c_str());
    return 1;
  }
  std::printf("the games never parted\n");
  return 0;
}
