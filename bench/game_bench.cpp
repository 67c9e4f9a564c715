// The game's heaviest keys, each on a battle reached on the headless machine
// (Green moves first): a paint that fills most of the field (search, walk
// and fill), a paint refused when its walk reaches the step limit, the start
// of a turn (the territory count, the panel, the turn tone), the key that
// ends a turn (the end, the other side's start, its fuel and its first
// viewer refresh), and a refresh of the close-up viewer. The goal: no key
// costs more than 2 ms of processor time.
//
// The benchmark's thread takes over as the program thread while the game's
// own waits for a key, so the tones' waits move the manual clock instead of
// sleeping; the tone queue is played out between iterations, untimed.

#include <benchmark/benchmark.h>

#include "game/battle_setup.h"
#include "game/game_drawing.h"
#include "game/game_flow.h"
#include "game/game_state.h"
#include "game/help_viewer.h"
#include "game/paint_request.h"
#include "headless/headless_machine.h"
#include "headless_game.h"
#include "screen/draw_line.h"

namespace terrivox {
namespace {

using namespace game;

// The battle board at Green's first key wait, with this thread as the
// program thread.
class Battle {
 public:
  explicit Battle(benchmark::State& state) {
    if (!StartBattle(machine_) || Game().FirstMover() != kGreen) {
      state.SkipWithError("the game did not reach a battle with Green moving first");
      return;
    }
    machine_.platform().AdoptProgramThread();
  }

  // Untimed: what a sound device would have played meanwhile.
  void PlayOutTones(benchmark::State& state) {
    state.PauseTiming();
    PlayOutToneQueue(machine_);
    state.ResumeTiming();
  }

 private:
  HeadlessMachine machine_;
};

// Draws on the field with Green's cursor lifted, so that the cursor's
// exclusive-or pixels stay right.
template <typename Drawing>
void DrawUnderGreenCursor(Drawing drawing) {
  ToggleCursor(kGreen);
  drawing();
  ToggleCursor(kGreen);
}

// Green's outline around most of the field: x 2 to 316, y 33 to 196. Its
// inside, 313 × 162 pixels, holds 95 % of the field.
void DrawFieldOutline() { DrawBox(2, 33, 316, 196, 2); }

// Green's cursor at (274, 112), centre (277, 115): the search for the
// outline goes down to its bottom edge and slides along it to the corner
// within its 200 passes (from further left it would stop short of the
// corner, and the paint would be refused).
void MoveGreenCursorRight() {
  Game().sides[kGreen].cursorX = 274;
  Game().sides[kGreen].cursorY = 112;
}
void ClearInside() { DrawLine(3, 34, 315, 195, 0, kFilledBoxKind, 0, kLineFirstPointGiven | kLineColorGiven); }

void BM_PaintFillsMostOfTheField(benchmark::State& state) {
  Battle battle(state);
  DrawUnderGreenCursor([] {
    DrawFieldOutline();
    MoveGreenCursorRight();
  });
  for (auto _ : state) {
    RequestPaint(kGreen);
    state.PauseTiming();
    const bool filled = PixelAt(100, 150) == 2;
    DrawUnderGreenCursor(ClearInside);
    state.ResumeTiming();
    if (!filled) {
      state.SkipWithError("the paint was refused");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * 313 * 162);
}
BENCHMARK(BM_PaintFillsMostOfTheField)->Unit(benchmark::kMicrosecond);

// Inside the same outline, a comb of Green's teeth hangs from the top edge,
// every fourth column from x 8 to 312, down to y 180: walking around the
// inside of it is longer than the walk's 16000 passes, so the request is
// refused at the limit (with its tone) after the longest walk there is. The
// teeth stand at x = 0 mod 4; the cursor's centre, x 277, lies between two.
void DrawComb() {
  DrawFieldOutline();
  for (float x = 8; x <= 312; x += 4) DrawSegment(x, 34, x, 180, 2);
}

void BM_PaintRefusedAtTheWalkLimit(benchmark::State& state) {
  Battle battle(state);
  DrawUnderGreenCursor([] {
    DrawComb();
    MoveGreenCursorRight();
  });
  for (auto _ : state) {
    RequestPaint(kGreen);
    battle.PlayOutTones(state);
  }
  if (Game().walkSteps != Game().walkStepLimit) state.SkipWithError("the walk ended before the step limit");
}
BENCHMARK(BM_PaintRefusedAtTheWalkLimit)->Unit(benchmark::kMicrosecond);

// A field a third green and a quarter red: no side wins at a turn start.
void DrawTerritories() {
  DrawLine(1, 31, 106, 198, 2, kFilledBoxKind, 0, kLineFirstPointGiven | kLineColorGiven);
  DrawLine(240, 31, 318, 198, 4, kFilledBoxKind, 0, kLineFirstPointGiven | kLineColorGiven);
}

// Puts a side's turn marker, icon and cursor again, which lifts them when
// they are shown.
void ToggleTurnMarkers(int side) {
  PutExclusiveOr(65, TurnBoxY(side), TurnBoxBlock(side));
  PutExclusiveOr(8, IconY(side), IconBlock(side));
  ToggleCursor(side);
}

void BM_TurnStart(benchmark::State& state) {
  Battle battle(state);
  DrawUnderGreenCursor(DrawTerritories);
  // Green's turn as the battle started it is lifted off the board; every
  // start then finds the same board, its markers lifted again untimed.
  ToggleTurnMarkers(kGreen);
  for (auto _ : state) {
    const bool goesOn = StartTurn(kGreen).stage == Stage::ShowFuel;
    state.PauseTiming();
    ToggleTurnMarkers(kGreen);
    state.ResumeTiming();
    battle.PlayOutTones(state);
    if (!goesOn) {
      state.SkipWithError("the battle ended");
      break;
    }
  }
}
BENCHMARK(BM_TurnStart)->Unit(benchmark::kMicrosecond);

// The key that ends a turn ("^", or the step that spends the last fuel):
// the side's EndTurn, the other side's StartTurn and ShowFuel, and the
// viewer refresh that begins the other side's first key. The sides take
// turns, as in a battle.
void BM_TurnEndingKey(benchmark::State& state) {
  Battle battle(state);
  DrawUnderGreenCursor(DrawTerritories);
  int side = kGreen;
  for (auto _ : state) {
    EndTurn(side);
    side = Opponent(side);
    StartTurn(side);
    ShowFuel(side);
    RefreshHelpViewer(side);
    battle.PlayOutTones(state);
  }
}
BENCHMARK(BM_TurnEndingKey)->Unit(benchmark::kMicrosecond);

// The viewer around a cursor on a crossing of a green and a red line: all
// three kinds of cell.
void DrawCrossing() {
  DrawSegment(39, 112, 45, 118, 2);
  DrawSegment(45, 112, 39, 118, 4);
}

void BM_ViewerRefresh(benchmark::State& state) {
  Battle battle(state);
  DrawUnderGreenCursor(DrawCrossing);
  for (auto _ : state) RefreshHelpViewer(kGreen);
}
BENCHMARK(BM_ViewerRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace terrivox
