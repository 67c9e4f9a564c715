// Closes the real program at any moment: starts it COUNT times on a private
// Xvfb and sends the window manager's close request (WM_DELETE_WINDOW, as a
// close button does) at a moment drawn from a seeded generator, in one of
// these states, taken in turn in a shuffled order:
//
//   before-window   as soon as the window exists, before anything is shown
//   title           at the title page
//   instructions    on one of the five instruction pages
//   key-wait        at a key wait in a battle, after a few cursor steps
//   paint           with the paint key of a closed outline, 0 to 20 ms after it
//   turn-pause      during the silent pause after "^" ends a turn
//   paused          while the program is paused (Pause key)
//   error-dialog    while the runtime error dialog is up (the error probe:
//                   the game cannot raise a runtime error itself)
//
// Every run must end with status 0 within the limit of the request, and
// with no sanitizer report on its standard error. The error dialog holds
// the end until it is answered, as designed: there the close goes in, the
// program must still be running 300 ms later, then the dialog is answered
// (Yes or No, drawn) and the limit runs from the answer.
//
// Usage: terrivox-close-anytime PROGRAM ERROR_PROBE [COUNT [SEED [LIMIT_MS]]]
// COUNT 10, a seed from the system, LIMIT_MS 1000 by default. Prints the
// seed first, a line per run and a summary; status 0 when every run passed,
// 2 for a COUNT or LIMIT_MS under 1.

#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "stress_session.h"

namespace terrivox::stress {
namespace {

constexpr int kTimeoutMs = 20'000;

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

enum class Moment { BeforeWindow, Title, Instructions, KeyWait, Paint, TurnPause, Paused, ErrorDialog };
constexpr Moment kMoments[] = {Moment::BeforeWindow, Moment::Title,     Moment::Instructions, Moment::KeyWait,
                               Moment::Paint,        Moment::TurnPause, Moment::Paused,       Moment::ErrorDialog};

const char* MomentName(Moment moment) {
  switch (moment) {
    case Moment::BeforeWindow: return "before-window";
    case Moment::Title: return "title";
    case Moment::Instructions: return "instructions";
    case Moment::KeyWait: return "key-wait";
    case Moment::Paint: return "paint";
    case Moment::TurnPause: return "turn-pause";
    case Moment::Paused: return "paused";
    case Moment::ErrorDialog: return "error-dialog";
  }
  return "?";
}

struct RunResult {
  bool passed = false;
  long closeToExitMs = -1;  // from the request (from the answer for the dialog)
  std::string detail;
};

class CloseRuns {
 public:
  CloseRuns(std::string program, std::string errorProbe, std::uint32_t seed, int limitMs)
      : program_(std::move(program)), errorProbe_(std::move(errorProbe)), random_(seed), limitMs_(limitMs) {}

  bool Prepare() {
    if (!server_.ok()) return Fail("Xvfb could not be started");
    if (!NumLockOn(server_)) return Fail("Num Lock cannot be switched on");
    pages_ = ReplayOnHeadlessMachine();
    if (!pages_.problem.empty()) return Fail("headless replay: " + pages_.problem);
    char folder[] = "/tmp/terrivox-close-XXXXXX";
    if (mkdtemp(folder) == nullptr) return Fail("no scratch folder");
    scratch_ = folder;
    return true;
  }

  RunResult Run(int number, Moment moment) {
    RunResult result;
    const std::string errorFile = scratch_ + "/run-" + std::to_string(number) + ".err";
    Program program(moment == Moment::ErrorDialog ? errorProbe_ : program_, server_.name(), errorFile);
    if (!program.Started()) return Failed(result, "the program did not start");
    server_.MovePointer(20, 20);
    Window window = 0;
    std::string where;
    int answerKey = 0;  // the error dialog's answer: XK_Return (Yes) or XK_Escape (No)
    if (moment == Moment::BeforeWindow) {
      const std::int64_t deadline = e2e::NowMs() + kTimeoutMs;
      while ((window = FindTopLevelWindow(server_.display(), "Untitled", false)) == 0 && e2e::NowMs() < deadline) {
        SleepMs(1);
      }
      if (window == 0) return Failed(result, "no window appeared");
      XWindowAttributes attributes;
      const bool mapped =
          XGetWindowAttributes(server_.display(), window, &attributes) && attributes.map_state == IsViewable;
      where = mapped ? "window just mapped" : "window created, not yet mapped";
    } else {
      window = server_.WaitForWindow("Untitled", kTimeoutMs);
      if (window == 0) return Failed(result, "the window did not appear");
      if (!server_.WaitForWindowSize(window, 1280, 1024, kTimeoutMs)) return Failed(result, "no full screen");
      if (moment == Moment::ErrorDialog) {
        Window dialog = 0;
        const std::int64_t deadline = e2e::NowMs() + kTimeoutMs;
        while ((dialog = FindTopLevelWindow(server_.display(), "Unhandled Error #5", true)) == 0 &&
               e2e::NowMs() < deadline) {
          SleepMs(10);
        }
        if (dialog == 0) return Failed(result, "the error dialog did not appear");
        const auto box = server_.WindowGeometry(dialog);
        if (!box) return Failed(result, "the dialog has no geometry");
        dialogX_ = box->x + box->width / 2;
        dialogY_ = box->y + box->height / 2;
        answerKey = Draw(0, 1) == 0 ? XK_Return : XK_Escape;
        where = answerKey == XK_Return ? "dialog up, to be answered Yes" : "dialog up, to be answered No";
      } else if (WaitForPages(server_, window, {&pages_.title}, kTimeoutMs) != 0) {
        return Failed(result, "the title page did not appear");
      } else if (!Reach(moment, window, program, &where)) {
        return Failed(result, where);
      }
    }
    const int delayMs = moment == Moment::BeforeWindow ? 0
                        : moment == Moment::Paint      ? Draw(0, 20)
                        : moment == Moment::TurnPause  ? Draw(300, 1800)
                                                       : Draw(0, 300);
    if (moment == Moment::Paint) QuickTap(server_.display(), XK_p);
    if (delayMs > 0) SleepMs(delayMs);
    const std::int64_t requested = e2e::NowMs();
    server_.SendCloseRequest(window);
    std::int64_t measuredFrom = requested;
    if (moment == Moment::ErrorDialog) {
      const bool endedEarly = program.WaitForExit(300).has_value();
      if (!endedEarly) {
        server_.MovePointer(dialogX_, dialogY_);
        SleepMs(50);
        measuredFrom = e2e::NowMs();
        QuickTap(server_.display(), static_cast<KeySym>(answerKey));
        where += "; still running 300 ms after the close, answered";
      } else {
        where += "; ended before the answer";
      }
    }
    const std::optional<int> status = program.WaitForExit(limitMs_ + 5'000);
    const std::int64_t ended = e2e::NowMs();
    result.closeToExitMs = status ? static_cast<long>(ended - measuredFrom) : -1;
    const std::string report = SanitizerReport(program.ErrorOutput());
    char line[512];
    std::snprintf(line, sizeof line, "%s; close %d ms into the state; %s", where.c_str(), delayMs,
                  !status ? "no exit" : ("exit status " + std::to_string(*status)).c_str());
    result.detail = line;
    if (!report.empty()) result.detail += "; sanitizer: " + report;
    result.passed = status && *status == 0 && result.closeToExitMs <= limitMs_ && report.empty();
    if (status && result.closeToExitMs > limitMs_) result.detail += "; over the limit";
    if (result.passed)
      unlink(errorFile.c_str());
    else
      result.detail += "; standard error kept in " + errorFile;
    return result;
  }

  const std::string& problem() const { return problem_; }
  // Removes the scratch folder when no run kept its standard error there.
  void Tidy() {
    if (!scratch_.empty()) rmdir(scratch_.c_str());
  }

 private:
  bool Fail(const std::string& text) {
    problem_ = text;
    return false;
  }
  static RunResult Failed(RunResult result, const std::string& text) {
    result.detail = text;
    return result;
  }

  int Draw(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  // Types keys as a player who watches the screen would, each once the
  // program waits for it (TypeAtKeyWait); false, with *where saying why,
  // when the program does not take one.
  bool Type(const std::string& keys, const Program& program, std::string* where) {
    const ProgramMemory memory(program_, program.pid());
    if (!memory.ok()) {
      *where = "program memory: " + memory.problem();
      return false;
    }
    for (const char key : keys) {
      std::string problem;
      if (!TypeAtKeyWait(server_.display(), memory, KeyFor(key), kTimeoutMs, &problem)) {
        *where = problem + " (typing '" + keys + "')";
        return false;
      }
    }
    return true;
  }

  // From the title page to the moment; `where` says where it got (or what failed).
  bool Reach(Moment moment, Window window, Program& program, std::string* where) {
    if (moment == Moment::Title) {
      *where = "title page shown";
      return true;
    }
    if (moment == Moment::Instructions) {
      const int page = Draw(1, 5);
      if (!Type(" y" + std::string(page - 1, ' '), program, where)) return false;
      if (WaitForPages(server_, window, {&pages_.instructions[page - 1]}, kTimeoutMs) != 0) {
        *where = "instruction page " + std::to_string(page) + " did not appear";
        return false;
      }
      *where = "instruction page " + std::to_string(page) + " shown";
      return true;
    }
    if (!Type(" n", program, where)) return false;
    const int side = WaitForPages(server_, window, {&pages_.board[0], &pages_.board[1]}, kTimeoutMs);
    if (side < 0) {
      *where = "the battle board did not appear";
      return false;
    }
    const std::string mover = side == 0 ? "Green" : "Red";
    switch (moment) {
      case Moment::KeyWait: {
        const int steps = Draw(0, 5);
        std::string keys;
        for (int step = 0; step < steps; ++step) keys += "2468"[Draw(0, 3)];
        if (!Type(keys, program, where)) return false;
        if (!WaitForSteadyPage(server_, window, kTimeoutMs)) {
          *where = "the board did not settle";
          return false;
        }
        *where = mover + " at a key wait after " + std::to_string(steps) + " cursor steps";
        return true;
      }
      case Moment::Paint:
        if (!Type(kOutlineKeys, program, where)) return false;
        if (WaitForPages(server_, window, {&pages_.outlined[side]}, kTimeoutMs) != 0) {
          *where = "the outline did not appear";
          return false;
        }
        *where = mover + " paints a closed square";
        return true;
      case Moment::TurnPause:
        QuickTap(server_.display(), XK_asciicircum, true);
        *where = mover + " ended the turn with ^";
        return true;
      case Moment::Paused: {
        ProgramMemory memory(program_, program.pid());
        if (!memory.ok()) {
          *where = "program memory: " + memory.problem();
          return false;
        }
        QuickTap(server_.display(), XK_Pause);
        const std::int64_t deadline = e2e::NowMs() + kTimeoutMs;
        while (memory.Paused() != std::optional<bool>(true) && e2e::NowMs() < deadline) SleepMs(2);
        if (memory.Paused() != std::optional<bool>(true)) {
          *where = "Pause did not pause the program";
          return false;
        }
        *where = mover + "'s turn, paused (pause bit seen set)";
        return true;
      }
      default: *where = "no such moment"; return false;
    }
  }

  std::string program_, errorProbe_;
  std::mt19937 random_;
  int limitMs_;
  e2e::XServer server_{1280, 1024};
  HeadlessPages pages_;
  std::string scratch_;
  std::string problem_;
  int dialogX_ = 0, dialogY_ = 0;
};

}  // namespace
}  // namespace terrivox::stress

int main(int argc, char** argv) {
  using namespace terrivox::stress;
  if (argc < 3 || argc > 6) {
    std::fprintf(stderr, "usage: terrivox-close-anytime PROGRAM ERROR_PROBE [COUNT [SEED [LIMIT_MS]]]\n");
    return 2;
  }
  const int count = argc > 3 ? std::atoi(argv[3]) : 10;
  const std::uint32_t seed =
      argc > 4 ? static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10)) : std::random_device{}();
  const int limitMs = argc > 5 ? std::atoi(argv[5]) : 1000;
  // No run is no test: it must not pass.
  if (count < 1 || limitMs < 1) {
    std::fprintf(stderr, "terrivox-close-anytime: COUNT and LIMIT_MS must be 1 or more\n");
    return 2;
  }
  std::printf("close at any moment: %s, %d runs, seed %u, limit %d ms\n", argv[1], count, seed, limitMs);
  std::fflush(stdout);
  CloseRuns runs(argv[1], argv[2], seed, limitMs);
  if (!runs.Prepare()) {
    std::printf("cannot start: %s\n", runs.problem().c_str());
    return 1;
  }
  std::mt19937 order(seed ^ 0x5EEDu);
  std::vector<Moment> moments;
  int passed = 0;
  long longest = -1;
  std::string longestAt;
  for (int run = 1; run <= count; ++run) {
    if (moments.empty()) {
      moments.assign(std::begin(kMoments), std::end(kMoments));
      std::shuffle(moments.begin(), moments.end(), order);
    }
    const Moment moment = moments.back();
    moments.pop_back();
    const RunResult result = runs.Run(run, moment);
    passed += result.passed ? 1 : 0;
    if (result.closeToExitMs > longest) {
      longest = result.closeToExitMs;
      longestAt = "run " + std::to_string(run) + ", " + MomentName(moment);
    }
    std::printf("run %d/%d %-13s %s: %s; close to exit %ld ms\n", run, count, MomentName(moment),
                result.passed ? "ok  " : "FAIL", result.detail.c_str(), result.closeToExitMs);
    std::fflush(stdout);
  }
  runs.Tidy();
  std::printf("closes passed: %d/%d; longest close to exit: %ld ms (%s); limit %d ms; seed %u\n", passed, count,
              longest, longestAt.c_str(), limitMs, seed);
  return passed == count ? 0 : 1;
}
