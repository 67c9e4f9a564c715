#pragma once
// Drives the game on a headless machine: starts the routine on the program
// thread, types keys one at a time (each one read before the next is
// typed), and reads the page back as colours and as text.
//
// Between keys the game waits, so a test may read the game's state and the
// page, and may draw a fixture on the page with the runtime's drawing
// operations, from its own thread (the machine's halt orders both threads).

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "headless/headless_machine.h"
#include "headless/recording_audio_library.h"

namespace terrivox::game_test {

// Times of day at which a battle's set-up picks its first mover
// (SeedRandom(TimerSeconds()) keeps the generator's low byte, then
// NextRandom). In a machine's first battle 10:00:00.000 gives 0.035, so
// Green, and 10:00:01.000 gives 0.737, so Red; in its second battle the low
// byte has moved on, and 10:00:02.000 gives 0.155 (Green), 10:00:00.000
// gives 0.952 (Red).
struct TimeOfDay {
  int hours, minutes, seconds, milliseconds;
};
constexpr TimeOfDay kGreenMovesFirst{10, 0, 0, 0};
constexpr TimeOfDay kRedMovesFirst{10, 0, 1, 0};
constexpr TimeOfDay kGreenMovesFirstAgain{10, 0, 2, 0};
constexpr TimeOfDay kRedMovesFirstAgain{10, 0, 0, 0};

// The game's tones as the recording audio library keeps them.
constexpr RecordedTone kTurnTone{1800, 4};
constexpr RecordedTone kEndOfTurnPause{0, 40};
constexpr RecordedTone kEdgeTone{300, 3};
constexpr RecordedTone kPenTone{1450, 1};
constexpr RecordedTone kRefuseTone{130, 10};
constexpr RecordedTone kBattleEndPause{0, 60};
constexpr RecordedTone kGameOverPause{0, 100};

// Sees the program thread at its key waits and tones: the probes run on the
// program thread, inside the statement that waits or plays (the tones come
// from the recording audio library).
class ProbePlatform final : public Platform {
 public:
  void Attach(HeadlessPlatform& inner) { inner_ = &inner; }

  std::function<void()> onKeyWait;
  std::function<void(const RecordedTone&)> onTone;

  std::uint32_t MillisecondCounter() override { return inner_->MillisecondCounter(); }
  bool CalendarMilliseconds(std::int64_t* milliseconds) override {
    return inner_->CalendarMilliseconds(milliseconds);
  }
  bool LocalTime(std::int64_t calendarSeconds, LocalTimeOfDay* time) override {
    return inner_->LocalTime(calendarSeconds, time);
  }
  void Sleep(std::uint32_t milliseconds) override { inner_->Sleep(milliseconds); }
  void SleepAwaitingKey(std::uint32_t milliseconds) override;
  void WakeProgramThread() override { inner_->WakeProgramThread(); }
  [[noreturn]] void ParkForever() override { inner_->ParkForever(); }
  DialogAnswer ShowMessageBox(std::string_view caption, std::string_view text, DialogButtons buttons) override {
    return inner_->ShowMessageBox(caption, text, buttons);
  }
  PlatformKeyState ReadKeyState(PlatformKey key) override { return inner_->ReadKeyState(key); }
  [[noreturn]] void EndProcess(int status) override { inner_->EndProcess(status); }
  void ReportStartupFailure(std::string_view reason) override { inner_->ReportStartupFailure(reason); }

 private:
  HeadlessPlatform* inner_ = nullptr;
};

class GameDriver {
 public:
  GameDriver();

  HeadlessMachine& machine() { return machine_; }
  HeadlessPlatform& platform() { return machine_.platform(); }
  ProbePlatform& probe() { return probe_; }

  // Runs StartGame until its first key wait (the title page).
  Halt Start();
  // Runs any routine until it first waits for a key, parks or ends.
  Halt StartRoutine(std::function<void()> routine);

  // Types each character as one key press and release, letting the game read
  // it and run until its next key wait, parking or end. Answers the last halt.
  Halt Type(std::string_view keys);
  // The same for a key code of the window (an extended key is scan × 256).
  Halt Press(std::uint32_t code);
  // Types all the keys while the game waits, then lets it run: keys typed
  // ahead of the game.
  Halt TypeAhead(std::string_view keys);

  // At the instructions question: sets the clock to the time that makes
  // `firstSide` move first in the machine's first or second battle, then
  // answers "n". The battle board at the first mover's first key wait.
  Halt BeginBattle(int firstSide);
  // title → " " → instructions question → BeginBattle.
  Halt StartBattle(int firstSide);

  // The tones recorded since the last call.
  std::vector<RecordedTone> TakeTones() { return TakeRecordedTones(); }

 private:
  // Declared first: it outlives the machine's program thread.
  ProbePlatform probe_;
  HeadlessMachine machine_;
  int battlesBegun_ = 0;
};

// The colour index at (x, y) of the drawing page; -1 off the page.
int Pixel(int x, int y);
// How many pixels of the rectangle hold the colour.
int CountColour(int x1, int y1, int x2, int y2, int colour);
// Every pixel of the page, row by row.
std::vector<int> PageSnapshot();

// The text of row `row`, columns first to first + count - 1 (1-based), read
// back from the page by matching every 8 × 8 cell against the font: ink is
// any colour but black, unknown cells read as '?'. Columns 1 and 40 and rows
// 1 and 25 hold the frame of every screen.
std::string TextAt(int row, int column, int count);
// Columns 2 to 39 of a row: everything inside the frame.
std::string TextRow(int row);

// --- Fixtures, drawn while the game waits for a key ---

// Erases the side's cursor, runs `draw`, and draws the cursor again (at the
// position the side then has).
void WithCursorLifted(int side, const std::function<void()>& draw);
// Moves the side's cursor block to (x, y).
void PlaceCursor(int side, float x, float y);

// The rectangle at (x, y) as rows of '#' (the colour), '.' (black) and '?'
// (anything else), joined by '/'.
std::string PatternAt(int x, int y, int width, int height, int colour);
// The cursor shapes as the game's blocks hold them.
constexpr std::string_view kCrossShape = "..#.#../..#.#../###.###/......./###.###/..#.#../..#.#..";
constexpr std::string_view kBoxShape = "##...##./###.###./.##.##../......../.##.##../###.###./##...##./........";
// The colour of the viewer's cell (i, j) when its 3 × 3 pixels agree, else -1.
int ViewCell(int i, int j);

// Sets sampling points number first to first + count - 1 of the territory
// grid (x 10 to 310 step 4, y 40 to 190 step 3; numbered column by column,
// top to bottom, as they are counted) to the colour.
void PlotSamplingPoints(int first, int count, int colour);

}  // namespace terrivox::game_test
