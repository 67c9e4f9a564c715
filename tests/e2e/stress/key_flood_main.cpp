// A key flood and a long play in the real window: on a private Xvfb the
// program is brought to a battle, gets BURST XTest keystrokes in one burst
// (moves, pen, paints, "H", "^"), then PACED keystrokes of play, each typed
// once the game has taken the one before from its key queue (no sooner than
// PACE_MS after it), through many turn changes. Then the window manager's
// close request.
//
// Watched from outside the program, through /proc: its key queue (head and
// tail bytes, read about every 0.2 ms: the depth must never exceed 15
// keystrokes, the bytes must stay valid, and the burst must fill the queue),
// its resident memory (VmRSS) after 1,000 and after all paced keys (within
// 1 MiB of each other) and its turn number. Between keys the game must keep
// reading them (no 15 s without progress), and the close must end it with
// status 0 within LIMIT_MS, with no sanitizer report on its standard error.
//
// Usage: terrivox-key-flood PROGRAM [BURST [PACED [SEED [PACE_MS [LIMIT_MS]]]]]
// Defaults: 5000, 20000, a seed from the system, 2 ms, 1000 ms. Prints the
// figures; status 0 when every check passed, 2 for a usage error (no key at all is one).

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "stress_session.h"

namespace terrivox::stress {
namespace {

constexpr int kTimeoutMs = 20'000;
constexpr int kStallMs = 15'000;
constexpr long kResidentSlackKiB = 1024;

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Samples the key queue's depth until stopped.
class QueueWatch {
 public:
  explicit QueueWatch(const ProgramMemory& memory) : memory_(memory), thread_([this] { Watch(); }) {}
  ~QueueWatch() {
    stop_ = true;
    thread_.join();
  }
  int maxDepth() const { return maxDepth_; }
  long samples() const { return samples_; }
  long invalid() const { return invalid_; }
  // Starts a new phase's maximum.
  void ResetPhase() { phaseMax_ = 0; }
  int phaseMax() const { return phaseMax_; }

 private:
  void Watch() {
    while (!stop_) {
      std::uint8_t bytes[3];
      if (memory_.ReadLowMemory(1050, bytes, sizeof bytes)) {
        const int depth = KeyQueueDepth(bytes[0], bytes[2]);
        ++samples_;
        if (depth < 0) {
          ++invalid_;
        } else {
          if (depth > maxDepth_) maxDepth_ = depth;
          if (depth > phaseMax_) phaseMax_ = depth;
        }
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  const ProgramMemory& memory_;
  std::atomic<bool> stop_{false};
  std::atomic<int> maxDepth_{0}, phaseMax_{0};
  std::atomic<long> samples_{0}, invalid_{0};
  std::thread thread_;
};

// One keystroke of play.
struct PlayKey {
  KeySym key;
  bool shifted;
};

class Flood {
 public:
  Flood(std::string program, std::uint32_t seed, int paceMs, int limitMs)
      : program_(std::move(program)), random_(seed), paceMs_(paceMs), limitMs_(limitMs) {}

  bool Run(int burst, int paced) {
    if (!server_.ok()) return Fail("Xvfb could not be started");
    if (!NumLockOn(server_)) return Fail("Num Lock cannot be switched on");
    const HeadlessPages pages = ReplayOnHeadlessMachine();
    if (!pages.problem.empty()) return Fail("headless replay: " + pages.problem);
    char folder[] = "/tmp/terrivox-flood-XXXXXX";
    if (mkdtemp(folder) == nullptr) return Fail("no scratch folder");
    const std::string errorFile = std::string(folder) + "/program.err";
    Program program(program_, server_.name(), errorFile);
    program_running_ = &program;
    if (!program.Started()) return Fail("the program did not start");
    server_.MovePointer(20, 20);
    const Window window = server_.WaitForWindow("Untitled", kTimeoutMs);
    if (window == 0) return Fail("the window did not appear");
    if (!server_.WaitForWindowSize(window, 1280, 1024, kTimeoutMs)) return Fail("no full screen");
    if (WaitForPages(server_, window, {&pages.title}, kTimeoutMs) != 0) return Fail("no title page");
    Tap({XK_space, false});
    SleepMs(50);
    Tap({XK_n, false});
    const int side = WaitForPages(server_, window, {&pages.board[0], &pages.board[1]}, kTimeoutMs);
    if (side < 0) return Fail("the battle board did not appear");
    std::printf("battle board: %s moves first\n", side == 0 ? "Green" : "Red");

    ProgramMemory memory(program_, program.pid());
    if (!memory.ok()) return Fail("program memory: " + memory.problem());
    memory_ = &memory;
    QueueWatch watch(memory);
    const float firstTurn = memory.TurnNumber().value_or(-1);

    // The burst: every key at once, flushed in batches, never waited for.
    const std::int64_t burstStart = e2e::NowMs();
    for (int index = 0; index < burst; ++index) {
      Tap(BurstKey(), false);
      if (index % 25 == 24) XFlush(server_.display());
    }
    XSync(server_.display(), False);
    const std::int64_t burstSent = e2e::NowMs();
    if (!WaitForEmptyQueue(60'000)) return Fail("the queue was not emptied within 60 s of the burst");
    std::printf("burst: %d keys sent in %lld ms; the game emptied the queue %lld ms later; max queue depth %d\n",
                burst, static_cast<long long>(burstSent - burstStart),
                static_cast<long long>(e2e::NowMs() - burstSent), watch.phaseMax());
    const int burstMax = watch.phaseMax();
    std::fflush(stdout);

    // The paced play.
    watch.ResetPhase();
    long residentAt1000 = -1, residentAtEnd = -1;
    bool penDown = false;
    int unseen = 0;  // paced keys whose keystroke never showed in the queue
    const std::int64_t pacedStart = e2e::NowMs();
    for (int index = 1; index <= paced; ++index) {
      if (!WaitForQueueBelow(2, kStallMs)) {
        return Fail("the game read no key for " + std::to_string(kStallMs / 1000) + " s at paced key " +
                    std::to_string(index));
      }
      const PlayKey key = index % 1000 == 500 ? PlayKey{XK_asciicircum, true} : PacedKey(&penDown);
      const std::optional<std::uint8_t> tailBefore = Tail();
      Tap(key);
      // Until the keystroke has reached the queue: keys still on their way
      // through the X server would otherwise pile up behind a slow frame.
      const std::int64_t deadline = e2e::NowMs() + 2'000;
      while (Tail() == tailBefore && e2e::NowMs() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      if (Tail() == tailBefore) ++unseen;
      SleepMs(paceMs_);
      if (index == 1000 || index == paced || index % 5000 == 0) {
        if (!WaitForEmptyQueue(kStallMs))
          return Fail("the queue was not emptied at paced key " + std::to_string(index));
        SleepMs(300);
        const long resident = program.StatusKiB();
        if (index == 1000) residentAt1000 = resident;
        if (index == paced) residentAtEnd = resident;
        std::printf(
            "paced: %d keys in %lld s, resident %ld KiB (anonymous %ld, file %ld), turn %.0f, "
            "max queue depth %d\n",
            index, static_cast<long long>((e2e::NowMs() - pacedStart) / 1000), resident,
            program.StatusKiB("RssAnon"), program.StatusKiB("RssFile"), memory.TurnNumber().value_or(-1),
            watch.phaseMax());
        std::fflush(stdout);
      }
    }
    const float lastTurn = memory.TurnNumber().value_or(-1);
    const int turnChanges = static_cast<int>(std::lround(lastTurn - firstTurn));

    // The close.
    const std::int64_t requested = e2e::NowMs();
    server_.SendCloseRequest(window);
    const std::optional<int> status = program.WaitForExit(limitMs_ + 5'000);
    const long closeMs = status ? static_cast<long>(e2e::NowMs() - requested) : -1;
    memory_ = nullptr;
    const std::string report = SanitizerReport(program.ErrorOutput());

    const long difference = residentAtEnd - residentAt1000;
    std::printf("queue: %ld samples, max depth %d (burst %d, paced %d), invalid head or tail %ld\n",
                watch.samples(), watch.maxDepth(), burstMax, watch.phaseMax(), watch.invalid());
    std::printf("turn changes during the paced keys: %d; paced keys not seen in the queue within 2 s: %d\n",
                turnChanges, unseen);
    if (paced >= 1000) {
      std::printf(
          "resident memory: %ld KiB after 1,000 keys, %ld KiB after %d keys, difference %+ld KiB (limit %ld)\n",
          residentAt1000, residentAtEnd, paced, difference, kResidentSlackKiB);
    }
    std::printf("close: %s in %ld ms (limit %d ms)\n",
                status ? ("exit status " + std::to_string(*status)).c_str() : "no exit", closeMs, limitMs_);
    if (!report.empty()) std::printf("sanitizer report: %s\n", report.c_str());

    bool passed = true;
    const auto check = [&passed](bool ok, const char* what) {
      if (!ok) {
        std::printf("FAILED: %s\n", what);
        passed = false;
      }
    };
    check(watch.maxDepth() <= 15, "the key queue held more than 15 keystrokes");
    check(watch.invalid() == 0, "the key queue's head or tail left 30 to 60 (even)");
    check(burst < 100 || burstMax == 15, "the burst did not fill the key queue");
    check(paced < 1000 || (residentAt1000 > 0 && residentAtEnd > 0 && std::labs(difference) <= kResidentSlackKiB),
          "resident memory moved by more than 1 MiB between 1,000 keys and the end");
    // Every thousandth key ends the turn ("^"), and fuel runs out: two turn
    // changes at least once there are 2,000 keys.
    check(turnChanges >= std::min(2, paced / 1000), "too few turn changes in the paced keys");
    check(status && *status == 0 && closeMs <= limitMs_,
          "the close did not end the program in time with status 0");
    check(report.empty(), "sanitizer report on standard error");
    if (passed)
      unlink(errorFile.c_str());
    else
      std::printf("standard error kept in %s\n", errorFile.c_str());
    rmdir(folder);
    return passed;
  }

  const std::string& problem() const { return problem_; }

 private:
  bool Fail(const std::string& text) {
    problem_ = text;
    if (program_running_ != nullptr && !program_running_->Running()) {
      problem_ += " (the program had ended: " + program_running_->ErrorOutput() + ")";
    }
    return false;
  }

  int Draw(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  void Tap(PlayKey key, bool flush = true) {
    Display* display = server_.display();
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    const KeyCode code = XKeysymToKeycode(display, key.key);
    if (key.shifted) XTestFakeKeyEvent(display, shift, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (key.shifted) XTestFakeKeyEvent(display, shift, False, CurrentTime);
    if (flush) XFlush(display);
  }

  PlayKey Move() {
    static constexpr KeySym kSteps[] = {XK_KP_1, XK_KP_2, XK_KP_3, XK_KP_4, XK_KP_6, XK_KP_7, XK_KP_8, XK_KP_9};
    static constexpr KeySym kJumps[] = {XK_l, XK_r, XK_u, XK_d};
    if (Draw(0, 19) == 0) return {kJumps[Draw(0, 3)], false};
    return {kSteps[Draw(0, 7)], false};
  }

  // Any key of a battle but "Q", which would leave it.
  PlayKey BurstKey() {
    const int roll = Draw(0, 99);
    if (roll < 80) return Move();
    if (roll < 90) return {XK_space, false};
    if (roll < 95) return {XK_h, false};
    if (roll < 98) return {XK_p, false};
    return {XK_asciicircum, true};
  }

  // Play: mostly steps with the pen up, short stretches with it down (each
  // costs fuel and ends turns), the close-up viewer, now and then a paint
  // (a refused one holds the game for its low tone).
  PlayKey PacedKey(bool* penDown) {
    const int roll = Draw(0, 999);
    if (roll < (*penDown ? 150 : 20)) {
      *penDown = !*penDown;
      return {XK_space, false};
    }
    if (roll < 175) return {XK_h, false};
    if (roll < 180 && !*penDown) return {XK_p, false};
    return Move();
  }

  std::optional<int> Depth() {
    std::uint8_t bytes[3];
    if (memory_ == nullptr || !memory_->ReadLowMemory(1050, bytes, sizeof bytes)) return std::nullopt;
    return KeyQueueDepth(bytes[0], bytes[2]);
  }

  bool WaitForQueueBelow(int depth, int timeoutMs) {
    const std::int64_t deadline = e2e::NowMs() + timeoutMs;
    while (true) {
      const std::optional<int> now = Depth();
      if (now && *now >= 0 && *now < depth) return true;
      if (e2e::NowMs() >= deadline || !program_running_->Running()) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  }

  std::optional<std::uint8_t> Tail() {
    std::uint8_t tail = 0;
    if (memory_ == nullptr || !memory_->ReadLowMemory(1052, &tail, 1)) return std::nullopt;
    return tail;
  }

  // Empty, and still empty 300 ms later with no new keystroke (keys still on
  // their way would have moved the tail).
  bool WaitForEmptyQueue(int timeoutMs) {
    const std::int64_t deadline = e2e::NowMs() + timeoutMs;
    while (WaitForQueueBelow(1, static_cast<int>(std::max<std::int64_t>(0, deadline - e2e::NowMs())))) {
      const std::optional<std::uint8_t> tail = Tail();
      SleepMs(300);
      if (Depth() == std::optional<int>(0) && Tail() == tail) return true;
      if (e2e::NowMs() >= deadline) return false;
    }
    return false;
  }

  std::string program_;
  std::mt19937 random_;
  int paceMs_, limitMs_;
  e2e::XServer server_{1280, 1024};
  Program* program_running_ = nullptr;
  const ProgramMemory* memory_ = nullptr;
  std::string problem_;
};

}  // namespace
}  // namespace terrivox::stress

int main(int argc, char** argv) {
  using namespace terrivox::stress;
  if (argc < 2 || argc > 7) {
    std::fprintf(stderr, "usage: terrivox-key-flood PROGRAM [BURST [PACED [SEED [PACE_MS [LIMIT_MS]]]]]\n");
    return 2;
  }
  const int burst = argc > 2 ? std::atoi(argv[2]) : 5000;
  const int paced = argc > 3 ? std::atoi(argv[3]) : 20000;
  const std::uint32_t seed =
      argc > 4 ? static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10)) : std::random_device{}();
  const int paceMs = argc > 5 ? std::atoi(argv[5]) : 2;
  const int limitMs = argc > 6 ? std::atoi(argv[6]) : 1000;
  // No key is no test: it must not pass.
  if (burst < 0 || paced < 0 || burst + paced < 1 || paceMs < 0 || limitMs < 1) {
    std::fprintf(stderr,
                 "terrivox-key-flood: BURST and PACED must not be negative nor both 0, PACE_MS not "
                 "negative, LIMIT_MS 1 or more\n");
    return 2;
  }
  std::printf("key flood and long play: %s, burst %d, paced %d, seed %u, pace %d ms, close limit %d ms\n", argv[1],
              burst, paced, seed, paceMs, limitMs);
  std::fflush(stdout);
  Flood flood(argv[1], seed, paceMs, limitMs);
  const bool passed = flood.Run(burst, paced);
  if (!flood.problem().empty()) std::printf("FAILED: %s\n", flood.problem().c_str());
  std::printf("result: %s\n", passed ? "passed" : "failed");
  return passed ? 0 : 1;
}
