// long_battle: one battle of a million keystrokes on the headless machine,
// to show that the game runs in constant stack and flat memory however long
// a battle lasts.
//
//   build/bench/long_battle [KEYS [SEED]]     (defaults: 1000000 keys, seed 1)
//
// The keys are drawn at random, seeded, from the game's key table: the eight
// digits, L, R, U, D, H and P in both cases, the space bar and "^". The quit
// key is left out, since it would end the battle at once; should a side win,
// the battle's end is answered (any key, "y" to play again, "n" to skip the
// instructions) and the next battle goes on, and the keys are counted too.
//
// After 10,000 keys, at every further power of ten and at the end it prints
// the peak resident memory of the process, the resident memory now, and the
// stack the game's thread has touched so far.

#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "game/game_state.h"
#include "headless/headless_machine.h"
#include "headless_game.h"
#include "screen/glyph_sets.h"
#include "screen/screen_image.h"

namespace terrivox {
namespace {

// The keys of the game's key table, but the quit key.
constexpr std::string_view kBattleKeys = "46827913LlRrUuDd HhPp^";

// --- Memory and stack ---

// A field of /proc/self/status in kB ("VmHWM", "VmRSS").
long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t length = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':') {
      return std::strtol(line.c_str() + length + 1, nullptr, 10);
    }
  }
  return -1;
}

// The game thread's stack, noted by the thread itself before the game starts.
std::atomic<char*> stackLow{nullptr};
std::atomic<std::size_t> stackSize{0};

void NoteStack() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return;
  void* low = nullptr;
  std::size_t size = 0;
  pthread_attr_getstack(&attributes, &low, &size);
  pthread_attr_destroy(&attributes);
  stackSize = size;
  stackLow = static_cast<char*>(low);
}

// Kilobytes of the game thread's stack that are resident: every page the
// thread has ever reached, since stack pages stay once touched.
long StackTouchedKilobytes() {
  char* low = stackLow.load();
  const std::size_t size = stackSize.load();
  if (low == nullptr) return -1;
  const long page = sysconf(_SC_PAGESIZE);
  std::string resident((size + page - 1) / page, '\0');
  if (mincore(low, size, reinterpret_cast<unsigned char*>(resident.data())) != 0) return -1;
  long pages = 0;
  for (char flag : resident) pages += flag & 1;
  return pages * page / 1024;
}

// --- Keys and the page ---

// Whether the page shows the text at a text position, in the page's colours.
bool ShowsText(int row, int column, std::string_view text) {
  const ScreenImage& page = DrawingPage();
  for (std::size_t k = 0; k < text.size(); ++k) {
    const int left = (column - 1 + static_cast<int>(k)) * 8;
    const int top = (row - 1) * 8;
    const std::uint8_t* glyph = &Glyphs8x8[static_cast<unsigned char>(text[k]) * 64];
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool ink = LoadByte(page.pixels[(top + y) * page.width + left + x]) != 0;
        if (ink != (glyph[y * 8 + x] == kGlyphInk)) return false;
      }
    }
  }
  return true;
}

class Player {
 public:
  explicit Player(HeadlessMachine& machine) : machine_(machine) {}

  // Types one key and runs the game to its next key wait. The headless
  // machine has no sound device taking the tones away: the tone queue is
  // played out before every key, or it would only grow, and every tone
  // would wait for all the sound queued before it.
  bool Type(char key) {
    PlayOutToneQueue(machine_);
    ++keys_;
    const Halt halt = TypeKey(machine_, key);
    if (halt != Halt::AwaitingKey) {
      std::fprintf(stderr, "long_battle: after key %llu ('%c') the game %s\n",
                   static_cast<unsigned long long>(keys_), key,
                   halt == Halt::Running ? "did not come back to a key wait" : "ended");
      return false;
    }
    return true;
  }

  // At the end of a battle: any key, "y" to play again, "n" to skip the
  // instructions.
  bool StartNextBattleIfOver() {
    if (!ShowsText(10, 16, "Game over")) return true;
    ++battles_;
    return Type(' ') && ShowsText(13, 12, "PLAY AGAIN? (Y or N)") && Type('y') && Type('n');
  }

  std::uint64_t keys() const { return keys_; }
  int battles() const { return battles_; }

 private:
  HeadlessMachine& machine_;
  std::uint64_t keys_ = 0;
  int battles_ = 1;
};

void Report(const Player& player, double seconds) {
  std::printf("%9llu keys  %3d battle(s)  peak RSS %7ld kB  RSS %7ld kB  game stack touched %4ld kB  %7.1f s\n",
              static_cast<unsigned long long>(player.keys()), player.battles(), StatusKilobytes("VmHWM"),
              StatusKilobytes("VmRSS"), StackTouchedKilobytes(), seconds);
  std::fflush(stdout);
}

int Run(std::uint64_t totalKeys, std::uint32_t seed) {
  // Large blocks always come from and go back to the system, so that the
  // resident memory is the memory in use, not what the allocator keeps of
  // blocks freed long ago.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  HeadlessMachine machine;
  if (!StartBattle(machine, NoteStack)) {
    std::fprintf(stderr, "long_battle: the game did not reach a battle\n");
    return 1;
  }
  Player player(machine);
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> pick(0, kBattleKeys.size() - 1);
  const auto start = std::chrono::steady_clock::now();
  std::uint64_t nextReport = 10'000;
  while (player.keys() < totalKeys) {
    if (!player.Type(kBattleKeys[pick(random)]) || !player.StartNextBattleIfOver()) return 1;
    if (player.keys() >= nextReport || player.keys() >= totalKeys) {
      Report(player, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      while (nextReport <= player.keys()) nextReport *= 10;
    }
  }
  std::printf("turn %.0f of the last battle; Green %.1f %%, Red %.1f %% of the field\n", game::Game().turnNumber,
              game::Game().sides[game::kGreen].territory, game::Game().sides[game::kRed].territory);
  // Read last: the copy is as large as the record.
  const std::size_t sleeps = machine.platform().ProgramSleeps().size();
  std::printf("the headless platform's record of the game's sleeps: %zu entries, %zu kB of the memory above\n",
              sleeps, sleeps * sizeof(std::uint32_t) / 1024);
  return 0;
}

}  // namespace
}  // namespace terrivox

int main(int argc, char** argv) {
  const std::uint64_t keys = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1'000'000;
  const std::uint32_t seed = argc > 2 ? static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 1;
  if (keys == 0) {
    std::fprintf(stderr, "usage: long_battle [KEYS [SEED]]\n");
    return 2;
  }
  return terrivox::Run(keys, seed);
}
