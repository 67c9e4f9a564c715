#pragma once
// Network games between two consoles in two processes over loopback, played
// by a seeded driver: the two machines' drivers for the tests and the soak.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console_process.h"

namespace terrivox::net_test {

// Two consoles, the first hosting, the second joining.
struct NetPair {
  std::unique_ptr<ConsoleProcess> host;
  std::unique_ptr<ConsoleProcess> joiner;
  // Starts both and joins them (each first runs `before`, e.g. a Record
  // line); false, with the reason, when they do not make a game.
  bool Connect(const std::string& console, std::string* problem, const std::string& hostBefore = {},
               const std::string& joinerBefore = {});
};

struct GameRun {
  bool ok = false;
  std::string problem;                               // the first thing that went wrong
  std::uint32_t keysTyped = 0;                       // keys the driver typed, on either machine
  std::uint32_t inputs = 0;                          // inputs both games were given
  std::uint32_t battles = 0;                         // battles begun
  std::vector<std::string> hostTurns, joinerTurns;   // NetTurns of each
  std::uint32_t hostChecked = 0, joinerChecked = 0;  // turn starts each found equal on both
};

// Types `keys` keys, each on the machine that is the source at that moment
// (the host's answers at the title and the questions, random battle keys in
// the turns, no quit), and lets the other play it before the next.
GameRun PlaySeededBattle(NetPair& pair, std::uint32_t keys, std::uint32_t seed);

// Types `keys` random battle keys on both machines at random moments (the
// machine and whether the other has caught up drawn each time); the host
// answers the questions when a battle ends. The games must never part.
GameRun PlaySoak(NetPair& pair, std::uint32_t keys, std::uint32_t seed);

}  // namespace terrivox::net_test
