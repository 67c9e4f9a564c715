// tournament: seeded battles between two players on the headless machine,
// at full speed, each on a fresh machine.
//
//   build/bench/tournament [--battles N] [--first I] [--seed S] [--most-turns T] [--pictures PREFIX] A B
//
// A and B are players: computer, reference (the scripted square player) or
// random (random battle keys). Battle i gives A Green when i is even and
// Red when it is odd, and the first move to Green in battles 0 and 1 of
// every four and to Red in the other two; the players' seeds are drawn from
// S and i. A battle that reaches T turns (2000 by default) counts as
// unfinished. --first I plays battles I to I + N - 1 of the series, to see
// one of them again; --pictures writes each battle's last page to
// PREFIX<i>.ppm. Prints the numbers of the unfinished battles, the wins of each player and by colour, the turns a
// battle took, each player's planning time per turn (processor time of the
// planning thread, median and maximum) and the processor time of a battle.

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "display/typed_keys.h"
#include "game/game_view.h"
#include "game/start_game.h"
#include "headless/headless_machine.h"
#include "headless/machine_clock.h"
#include "headless_game.h"
#include "opponent/computer_player.h"
#include "opponent/random_player.h"
#include "opponent/reference_player.h"
#include "opponent/typist.h"
#include "screen/screen_image.h"
#include "sound/audio_stream.h"

namespace terrivox {
namespace {

using opponent::Plan;
using opponent::Player;
using opponent::Turn;

double ThreadCpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Planning time per turn: the processor time of every plan made in one
// turn, added (the time on the clock would count the other programs this
// machine runs meanwhile).
class TimedPlayer final : public Player {
 public:
  TimedPlayer(std::unique_ptr<Player> inner, std::vector<double>* turnMilliseconds)
      : inner_(std::move(inner)), turnMilliseconds_(turnMilliseconds) {}
  Plan PlanTurn(Turn& turn) override {
    const double start = ThreadCpuMilliseconds();
    Plan plan = inner_->PlanTurn(turn);
    const double ms = ThreadCpuMilliseconds() - start;
    if (std::getenv("TOURNAMENT_TRACE") != nullptr) {
      std::string keys;
      for (const auto& key : plan) keys += key.key;
      std::fprintf(stderr, "turn %d side %d %.1f ms fuel %.1f territory %.1f/%.1f cursor %d,%d: %s\n",
                   turn.turnNumber, turn.side, ms, turn.fuel, turn.territory, turn.enemyTerritory, turn.cursorX,
                   turn.cursorY, keys.c_str());
    }
    if (turn.turnNumber == lastTurn_ && !turnMilliseconds_->empty()) {
      turnMilliseconds_->back() += ms;
    } else {
      turnMilliseconds_->push_back(ms);
      lastTurn_ = turn.turnNumber;
    }
    return plan;
  }

 private:
  std::unique_ptr<Player> inner_;
  std::vector<double>* turnMilliseconds_;
  int lastTurn_ = -1;
};

std::unique_ptr<Player> MakePlayer(const std::string& name, std::uint32_t seed) {
  if (name == "computer") {
    opponent::ComputerSettings settings;
    settings.seed = seed;
    return std::make_unique<opponent::ComputerPlayer>(settings);
  }
  if (name == "reference") return std::make_unique<opponent::ReferencePlayer>(seed);
  if (name == "random") return std::make_unique<opponent::RandomKeysPlayer>(seed);
  return nullptr;
}

// The visible page in its palette's colours, as a binary PPM.
void WritePicture(const std::string& path) {
  const ScreenImage* page = VisiblePage();
  if (page == nullptr || page->pixels == nullptr || page->palette == nullptr) return;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return;
  std::fprintf(file, "P6\n%d %d\n255\n", page->width, page->height);
  for (std::size_t i = 0; i < std::size_t{page->width} * page->height; ++i) {
    const std::uint32_t colour = page->palette[LoadByte(page->pixels[i])];
    const unsigned char rgb[3] = {static_cast<unsigned char>(colour >> 16),
                                  static_cast<unsigned char>(colour >> 8), static_cast<unsigned char>(colour)};
    std::fwrite(rgb, 1, 3, file);
  }
  std::fclose(file);
}

struct Battle {
  std::optional<int> winner;  // the winning side; none while unfinished
  int turns = 0;
  double cpuSeconds = 0;
  bool failed = false;
};

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

Battle PlayBattle(std::unique_ptr<Player> green, std::unique_ptr<Player> red, bool redFirst, int mostTurns,
                  const std::string& picture) {
  const double cpuStart = ProcessCpuSeconds();
  Battle battle;
  HeadlessMachine machine;
  InstallAudioLibrary(&InstantPlaybackLibrary());
  opponent::Typist typist(std::move(green), std::move(red), {.demonstration = true});
  machine.Start([] { StartGame(); });
  Halt halt = machine.RunUntilHalt();
  int lastTurn = 0;
  while (halt == Halt::AwaitingKey) {
    const game::StageView stage = game::CurrentStage();
    const int turn = static_cast<int>(game::ViewGame().turnNumber);
    battle.turns = std::max(battle.turns, turn - 1);
    if (stage.stage == game::Stage::EndBattle) {
      battle.winner = game::ViewGame().Winner();
      break;
    }
    if (turn > mostTurns) break;
    if (turn != lastTurn) {
      PlayOutToneQueue(machine);
      lastTurn = turn;
    }
    const auto key = typist.KeyForWait();
    if (!key) {
      battle.failed = true;
      break;
    }
    // The first mover is drawn from the timer when the battle is set up.
    if (stage.stage == game::Stage::AskInstructions) {
      SetMachineTimeOfDay(machine.platform(), 10, 0, redFirst ? 1 : 0, 0);
    }
    if (!TypeKey(static_cast<unsigned char>(key->key))) {
      battle.failed = true;
      break;
    }
    halt = machine.ResumeUntilHalt(60'000);
  }
  if (halt != Halt::AwaitingKey) battle.failed = true;
  if (!picture.empty()) WritePicture(picture);
  battle.cpuSeconds = ProcessCpuSeconds() - cpuStart;
  return battle;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Maximum(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

int Usage() {
  std::fprintf(stderr,
               "usage: tournament [--battles N] [--first I] [--seed S] [--most-turns T] [--pictures PREFIX]\n"
               "                  PLAYER PLAYER\n"
               "players: computer, reference, random\n");
  return 2;
}

int Run(int argc, char** argv) {
  int battles = 100;
  int first = 0;
  std::uint32_t seed = 1;
  int mostTurns = 2000;
  std::string pictures;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if ((argument == "--battles" || argument == "--first" || argument == "--seed" || argument == "--most-turns") &&
        i + 1 < argc) {
      const long value = std::strtol(argv[++i], nullptr, 10);
      if (value < (argument == "--first" ? 0 : 1)) return Usage();
      if (argument == "--first") first = static_cast<int>(value);
      if (argument == "--battles") battles = static_cast<int>(value);
      if (argument == "--seed") seed = static_cast<std::uint32_t>(value);
      if (argument == "--most-turns") mostTurns = static_cast<int>(value);
    } else if (argument == "--pictures" && i + 1 < argc) {
      pictures = argv[++i];
    } else if (argument[0] == '-') {
      return Usage();
    } else {
      names.push_back(argument);
    }
  }
  if (names.size() != 2 || !MakePlayer(names[0], 1) || !MakePlayer(names[1], 1)) return Usage();

  std::vector<double> planning[2];
  int wins[2] = {0, 0};
  int winsByColour[2] = {0, 0};
  int unfinished = 0, failed = 0;
  std::vector<double> turns, cpu;
  for (int i = first; i < first + battles; ++i) {
    const bool aIsGreen = i % 2 == 0;
    const bool redFirst = (i / 2) % 2 == 1;
    auto a = std::make_unique<TimedPlayer>(MakePlayer(names[0], seed * 7919u + 2u * i), &planning[0]);
    auto b = std::make_unique<TimedPlayer>(MakePlayer(names[1], seed * 7919u + 2u * i + 1), &planning[1]);
    const std::string picture = pictures.empty() ? "" : pictures + std::to_string(i) + ".ppm";
    const Battle battle = aIsGreen ? PlayBattle(std::move(a), std::move(b), redFirst, mostTurns, picture)
                                   : PlayBattle(std::move(b), std::move(a), redFirst, mostTurns, picture);
    cpu.push_back(battle.cpuSeconds);
    if (battle.failed) {
      std::printf("battle %d failed after %d turns\n", i, battle.turns);
      ++failed;
      continue;
    }
    if (!battle.winner) {
      std::printf("battle %d unfinished after %d turns\n", i, battle.turns);
      ++unfinished;
      continue;
    }
    turns.push_back(battle.turns);
    ++winsByColour[*battle.winner];
    const bool aWon = (*battle.winner == game::kGreen) == aIsGreen;
    ++wins[aWon ? 0 : 1];
  }
  double turnSum = 0;
  for (double t : turns) turnSum += t;
  std::printf("battles %d: %s %d wins, %s %d wins, unfinished %d, failed %d\n", battles, names[0].c_str(), wins[0],
              names[1].c_str(), wins[1], unfinished, failed);
  std::printf("wins by colour: green %d, red %d\n", winsByColour[0], winsByColour[1]);
  std::printf("turns per finished battle: average %.1f, most %.0f\n", turns.empty() ? 0 : turnSum / turns.size(),
              Maximum(turns));
  for (int p = 0; p < 2; ++p) {
    std::printf("planning per turn, %s (%zu turns): median %.2f ms, max %.2f ms\n", names[p].c_str(),
                planning[p].size(), Median(planning[p]), Maximum(planning[p]));
  }
  std::printf("processor time per battle: median %.3f s, max %.3f s\n", Median(cpu), Maximum(cpu));
  return 0;
}

}  // namespace
}  // namespace terrivox

int main(int argc, char** argv) { return terrivox::Run(argc, argv); }
