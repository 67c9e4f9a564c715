// Makes the regression recordings of tests/replays: scripted games played
// on the headless machine and recorded as any game is (the recorder taps
// the keys the game reads and the timer). Run once when a recording is to
// be made or made again; the files it writes are kept in the repository and
// their screens must never change (the unit tests play them).
//
//   cmake --build build --target terrivox-make-replays
//   build/tests/terrivox-make-replays tests/replays
//
// The long battles are played by a scripted player that grows its territory
// in vertical lanes from its own edge of the field: each turn it extends the
// lane it is filling by a rectangle whose outline its fuel can pay, paints
// it, and ends its turn. Each side caps its growth against the other's, so
// that the battle ends by the victory test it is made for.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

#include "game/game_driver.h"
#include "game/game_state.h"
#include "headless/machine_clock.h"
#include "replay/replay_session.h"

namespace terrivox {
namespace {

using game::Game;
using game::kGreen;
using game::kRed;
using game_test::GameDriver;

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "make-replays: %s\n", why.c_str());
  std::exit(1);
}

// The pen's reach: the cursor block stays on the field, the pen draws at
// its centre.
constexpr int kLeft = 4, kRight = 315, kTop = 34, kBottom = 195;

class Script {
 public:
  explicit Script(GameDriver& driver) : driver_(driver) {}

  void Keys(std::string_view keys) {
    const Halt halt = driver_.Type(keys);
    if (halt != Halt::AwaitingKey) Fail("the game did not wait for a key after \"" + std::string(keys) + "\"");
  }

  static int PenX(int side) { return static_cast<int>(Game().sides[side].cursorX) + 3; }
  static int PenY(int side) { return static_cast<int>(Game().sides[side].cursorY) + 3; }
  static int Fuel(int side) { return static_cast<int>(Game().sides[side].fuel); }
  static float Turn() { return Game().turnNumber; }

  // With the pen up: quick moves where they are not refused, then steps.
  void MoveTo(int side, int x, int y) {
    std::string keys;
    int cx = PenX(side) - 3, cy = PenY(side) - 3;
    const int tx = x - 3, ty = y - 3;
    while (tx - cx >= 10 && cx <= 301) keys += 'R', cx += 10;
    while (cx - tx >= 10 && cx >= 12) keys += 'L', cx -= 10;
    while (ty - cy >= 10 && cy <= 180) keys += 'D', cy += 10;
    while (cy - ty >= 10 && cy >= 45) keys += 'U', cy -= 10;
    for (; cx < tx; ++cx) keys += '6';
    for (; cx > tx; --cx) keys += '4';
    for (; cy < ty; ++cy) keys += '2';
    for (; cy > ty; --cy) keys += '8';
    Keys(keys);
    if (PenX(side) != x || PenY(side) != y) Fail("the cursor did not reach its place");
  }

  // Draws the rectangle's outline from its corner (x, y) along three sides:
  // first `first` steps, then `second`, then `first` back; the fourth side
  // is the own colour already there.
  void Outline(int side, int x, int y, char first, int firstCount, char second, int secondCount, char back) {
    MoveTo(side, x, y);
    const float turn = Turn();
    std::string keys = " ";
    keys.append(static_cast<std::size_t>(firstCount), first);
    keys.append(static_cast<std::size_t>(secondCount), second);
    keys.append(static_cast<std::size_t>(firstCount), back);
    keys += ' ';
    Keys(keys);
    if (Turn() != turn) Fail("the fuel ran out while drawing");
  }

  void Paint(int side, int x, int y) {
    MoveTo(side, x, y);
    Keys("p");
    if (game_test::Pixel(x, y) != static_cast<int>(game::OwnColor(side))) {
      Fail("a paint was refused at " + std::to_string(x) + "," + std::to_string(y));
    }
  }

  GameDriver& driver() { return driver_; }

 private:
  GameDriver& driver_;
};

// A scripted player: fills the columns from its own edge of the field
// towards `limit` with vertical lanes, top to bottom.
class LanePlayer {
 public:
  LanePlayer(int side, int limit) : side_(side), limit_(limit), towards_(side == kGreen ? 1 : -1) {}

  // How far a side may grow in a turn, in field pixels, from its own area
  // and the other side's; the player takes the most its fuel pays within it.
  using Cap = std::function<long(int side, long own, long other)>;

  long area() const { return area_; }
  bool done() const { return started_ && laneBottom_ == kBottom && edge_ == limit_; }

  void PlayTurn(Script& script, long allowed) {
    const int usable = Script::Fuel(side_) - 3;
    if (!started_) {
      Start(script, usable);
    } else if (laneBottom_ < kBottom) {
      ExtendLane(script, usable, allowed);
    } else if (edge_ != limit_) {
      NewLane(script, usable, allowed);
    }
    script.Keys("^");
  }

 private:
  // The first square, in the side's top corner.
  void Start(Script& script, int usable) {
    const int n = std::min(9, (usable + 5) / 4);
    const int x = side_ == kGreen ? kLeft : kRight;
    script.Outline(side_, x, kTop, towards_ > 0 ? '6' : '4', n - 1, '2', n - 1, towards_ > 0 ? '4' : '6');
    // The fourth side, back up to the corner (its last step is the corner itself).
    script.MoveTo(side_, x, kTop + n - 1);
    const float turn = Script::Turn();
    script.Keys(" " + std::string(static_cast<std::size_t>(n - 1), '8') + " ");
    if (Script::Turn() != turn) Fail("the fuel ran out while drawing");
    outer_ = x;
    edge_ = x + towards_ * (n - 1);
    laneBottom_ = kTop + n - 1;
    started_ = true;
    area_ += static_cast<long>(n) * n;
    PaintInside(script, std::min(outer_, edge_), std::max(outer_, edge_), kTop, laneBottom_);
  }

  // Down by d: cost at most 2d + width - 2.
  void ExtendLane(Script& script, int usable, long allowed) {
    const int width = std::abs(edge_ - outer_);
    int d = std::min((usable - width + 2) / 2, kBottom - laneBottom_);
    d = static_cast<int>(std::min<long>(d, allowed / std::max(width, 1)));
    if (d < 2) return;
    script.Outline(side_, outer_, laneBottom_, '2', d, towards_ > 0 ? '6' : '4', width, '8');
    area_ += static_cast<long>(d) * width;
    const int top = laneBottom_;
    laneBottom_ += d;
    PaintInside(script, std::min(outer_, edge_), std::max(outer_, edge_), top, laneBottom_);
  }

  // A new lane beside the last, from the top: cost at most 2w + d - 1.
  void NewLane(Script& script, int usable, long allowed) {
    int width = std::min((usable - 1) / 2, std::abs(limit_ - edge_));
    width = std::min(width, 60);
    if (width < 3) return;
    int d = std::min(usable - 2 * width + 1, kBottom - kTop);
    d = static_cast<int>(std::min<long>(d, allowed / width));
    if (d < 2) {
      // A narrower lane leaves fuel for some depth.
      width = std::max(3, width / 2);
      d = static_cast<int>(std::min<long>(std::min(usable - 2 * width + 1, kBottom - kTop), allowed / width));
      if (d < 2) return;
    }
    script.Outline(side_, edge_, kTop, towards_ > 0 ? '6' : '4', width, '2', d, towards_ > 0 ? '4' : '6');
    outer_ = edge_;
    edge_ += towards_ * width;
    laneBottom_ = kTop + d;
    area_ += static_cast<long>(d) * width;
    PaintInside(script, std::min(outer_, edge_), std::max(outer_, edge_), kTop, laneBottom_);
  }

  // Paints the rectangle whose outline spans [x0, x1] × [y0, y1], from just
  // inside its bottom-right corner (the paint's search downward finds the
  // corner at once).
  void PaintInside(Script& script, int x0, int x1, int y0, int y1) {
    if (x1 - x0 < 2 || y1 - y0 < 2) return;
    script.Paint(side_, x1 - 1, y1 - 1);
  }

  int side_;
  int limit_;
  int towards_;
  bool started_ = false;
  int outer_ = 0;       // the current lane's edge towards the side's own border
  int edge_ = 0;        // its edge towards the limit: the side's frontier
  int laneBottom_ = 0;  // the current lane's bottom edge
  long area_ = 0;
};

std::string Recorded(const std::string& folder, const char* name) { return folder + "/" + name + ".replay"; }

void Record(const std::string& path, GameDriver& driver) {
  std::string problem;
  if (!replay::StartRecording(path, std::time(nullptr), "1.0.0", &problem)) Fail(problem);
  if (driver.Start() != Halt::AwaitingKey) Fail("the title did not wait for a key");
}

void Finish(const std::string& path) {
  replay::EndRecording();
  std::printf("%s\n", path.c_str());
}

// Title, no instructions, a battle whose first mover the time of day picks.
void OpenBattle(Script& script, int firstSide) {
  script.Keys(" ");
  const game_test::TimeOfDay time = firstSide == kGreen ? game_test::kGreenMovesFirst : game_test::kRedMovesFirst;
  SetMachineTimeOfDay(script.driver().platform(), time.hours, time.minutes, time.seconds, time.milliseconds);
  script.Keys("n");
}

// Which victory test the winner's figures pass first, 0 for none.
int VictoryTest() {
  const game::GameState& g = Game();
  const int winner = g.Winner().value_or(kGreen);
  const double t = g.sides[winner].territory, o = g.sides[1 - winner].territory;
  const double s = t + o;
  if (s > 40 && t / (o + 0.001) > 40) return 1;
  if (s > 75 && static_cast<float>(t / (o + 0.001)) > 1.5f) return 2;
  if (s > 85 && static_cast<float>(t / (o + 0.001)) > 1.2f) return 3;
  if (s > 95 && (t + 0.001) / (o + 0.001) > 1) return 4;
  return 0;
}

// A long battle played by two lane players until one wins; the recording
// ends at the play-again question.
void LongBattle(const std::string& path, int test, int greenLimit, const LanePlayer::Cap& cap, bool redPasses) {
  GameDriver driver;
  Script script(driver);
  Record(path, driver);
  OpenBattle(script, kGreen);
  LanePlayer players[2] = {LanePlayer(kGreen, greenLimit), LanePlayer(kRed, greenLimit + 1)};
  for (int turns = 0; !Game().Winner(); ++turns) {
    if (turns > 2000) Fail("no side won in 2000 turns");
    const int side = Script::Fuel(kGreen) > 0 ? kGreen : kRed;
    if (side == kRed && redPasses) {
      script.Keys("^");
      continue;
    }
    if (players[kGreen].done() && players[kRed].done()) Fail("the field is full and nobody wins");
    players[side].PlayTurn(script, cap(side, players[side].area(), players[1 - side].area()));
  }
  const int passed = VictoryTest();
  std::printf("turns %g, green %.1f, red %.1f, won by %s with test %d\n", Game().turnNumber - 1,
              Game().sides[kGreen].territory, Game().sides[kRed].territory,
              Game().Winner() == kGreen ? "green" : "red", passed);
  if (passed != test) Fail("the battle was won by test " + std::to_string(passed));
  script.Keys(" ");  // past "Game over", at the play-again question
  Finish(path);
}

// A few turns of everything a turn may hold: the instruction pages, steps
// in every direction, quick moves, the viewer off and on, keys typed ahead
// and flushed, "^" ignored with the pen down, moves refused at the edge, a
// square drawn and painted, a line across the enemy's square that runs out
// of fuel (where it ends depends on the enemy colour's cost). The recording
// ends at a key wait within a battle.
void ShortBattle(const std::string& path) {
  GameDriver driver;
  Script script(driver);
  Record(path, driver);
  script.Keys(" y    ");  // the title, then the five instruction pages
  SetMachineTimeOfDay(driver.platform(), 10, 0, 0, 0);
  script.Keys("n");  // "see them again?": no; Green moves first
  script.Keys(" 666333222111 RRLLH8888H");
  driver.TypeAhead("^8888");             // the turn ends; the keys typed meanwhile are flushed
  script.Keys(" 4444^ UD^");             // Red: "^" with the pen down is no end
  script.Keys("LLLLL4U^");               // Green: at the left edge, the moves are refused
  script.Keys(" 6666222244448888 3p^");  // Red: a square, painted from inside
  const float turn = Script::Turn();
  script.MoveTo(kGreen, 262, 117);
  script.Keys(" ");
  // Through Red's square until the fuel runs out.
  for (int steps = 0; Script::Turn() == turn; ++steps) {
    if (steps == 100) Fail("Green's fuel did not run out");
    script.Keys("6");
  }
  script.Keys("7");  // Red's first key
  Finish(path);
}

// A battle abandoned with "Q" (ignored with the pen down), played again
// after the instructions question, and abandoned again: the recording ends
// at the play-again question.
void Quit(const std::string& path) {
  GameDriver driver;
  Script script(driver);
  Record(path, driver);
  OpenBattle(script, kRed);
  script.Keys(" 444Q Q");
  script.Keys("y");
  SetMachineTimeOfDay(driver.platform(), 10, 0, 2, 0);
  script.Keys("n 2222 ^");
  script.Keys("q");
  Finish(path);
}

// Paint requests refused: with no outline below the cursor (the walk comes
// round at once with the wrong turns), beside an open line, and above a
// line so long that the downward search runs out on it and the walk goes
// round and round it until its step limit; then a square that paints.
void PaintRefused(const std::string& path) {
  GameDriver driver;
  Script script(driver);
  Record(path, driver);
  OpenBattle(script, kGreen);
  script.Keys("p");
  if (Game().walkSteps >= Game().walkStepLimit) Fail("the first walk reached its step limit");
  // Green's line, 36 steps a turn, while Red paints nothing and passes.
  for (int turn = 0; turn < 3; ++turn) {
    script.Keys(" " + std::string(36, '6') + " ^");
    script.Keys(turn == 0 ? "P^" : "^");
  }
  script.Keys(" " + std::string(36, '6') + " ");  // 144 pixels long
  script.MoveTo(kGreen, 45, 110);                 // above its left end
  script.Keys("p");
  if (Game().walkSteps != Game().walkStepLimit) Fail("the walk above the line did not reach its step limit");
  script.MoveTo(kGreen, 50, 120);  // beside the line, below it
  script.Keys("p");
  if (Game().walkSteps >= Game().walkStepLimit) Fail("the walk below the line reached its step limit");
  if (game_test::Pixel(50, 120) != 0) Fail("below the open line was painted");
  script.Keys("^^");
  // A square hanging from the line, painted from inside.
  script.MoveTo(kGreen, 60, 115);
  script.Keys(" 222222666666888888 ");
  script.MoveTo(kGreen, 64, 119);
  script.Keys("p");
  if (game_test::Pixel(64, 119) != 2) Fail("the square was not painted");
  Finish(path);
}

}  // namespace
}  // namespace terrivox

int main(int argc, char** argv) {
  using namespace terrivox;
  if (argc != 2) {
    std::fprintf(stderr, "usage: terrivox-make-replays FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  ShortBattle(Recorded(folder, "short-battle"));
  Quit(Recorded(folder, "quit"));
  PaintRefused(Recorded(folder, "paint-refused"));
  constexpr long kAny = 1L << 30;
  // Test 1: Red never plays; Green fills beyond 40 percent.
  LongBattle(
      Recorded(folder, "victory-1-lead-40"), 1, kRight, [](int, long, long) { return kAny; }, true);
  // Test 2: Green takes three fifths of the field; Red keeps to a bit more
  // than half of Green's area.
  LongBattle(
      Recorded(folder, "victory-2-lead-1.5"), 2, 190,
      [](int side, long own, long other) { return side == kGreen ? kAny : other * 55 / 100 + 2000 - own; }, false);
  // Test 3: Green keeps between 1.3 and 1.38 times Red's area.
  LongBattle(
      Recorded(folder, "victory-3-lead-1.2"), 3, 170,
      [](int side, long own, long other) {
        return side == kGreen ? other * 138 / 100 + 1500 - own : other * 100 / 130 - own;
      },
      false);
  // Test 4: Green keeps just ahead of Red, Red just behind Green; Green's
  // half holds one sampling column more.
  LongBattle(
      Recorded(folder, "victory-4-lead-any"), 4, 162,
      [](int side, long own, long other) {
        return side == kGreen ? other * 110 / 100 + 1500 - own : other - 300 - own;
      },
      false);
  return 0;
}
