// Whole flows of the game with scripted keys.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/game_driver.h"
#include "game/game_flow.h"
#include "game/game_state.h"
#include "game/start_game.h"

namespace terrivox::game_test {
namespace {

using game::Game;
using game::Jump;
using game::JumpSide;
using game::kGreen;
using game::kRed;
using game::Stage;

TEST(GameFlow, TitleThenNoInstructionsReachesTheBattleBoard) {
  GameDriver driver;
  ASSERT_EQ(driver.Start(), Halt::AwaitingKey);
  EXPECT_EQ(TextAt(23, 10, 11), "JK Vellanor");
  ASSERT_EQ(driver.Type(" "), Halt::AwaitingKey);
  EXPECT_EQ(TextAt(10, 5, 34), "Do you want instructions (Y or N)?");
  ASSERT_EQ(driver.BeginBattle(kRed), Halt::AwaitingKey);
  EXPECT_EQ(Pixel(0, 0), 6);
  EXPECT_EQ(Pixel(100, 30), 6);
  EXPECT_EQ(TextAt(2, 12, 4), "FUEL");
  EXPECT_EQ(TextAt(3, 25, 9), "TERRITORY");
  EXPECT_EQ(Game().firstMover, 2);
  EXPECT_EQ(Game().sides[kRed].fuel, 40.0f);
  EXPECT_EQ(TextAt(3, 18, 5), " 40.0");
}

// A battle started from the play-again question: the viewer is on again,
// both cursors are back at their starts, the turns count from 1, and the
// side that has not moved yet still shows its fuel from the last battle.
TEST(GameFlow, SecondBattleStartsAfreshButKeepsTheOldFuelFigure) {
  GameDriver driver;
  ASSERT_EQ(driver.StartBattle(kGreen), Halt::AwaitingKey);
  // Green: viewer off, three pixels right, end of turn.
  ASSERT_EQ(driver.Type("H666^"), Halt::AwaitingKey);
  // Red: pen down, three steps left (1.41421354 + 1 + 1), pen up, quit.
  ASSERT_EQ(driver.Type(" 444 "), Halt::AwaitingKey);
  const float redFuel = Game().sides[kRed].fuel;
  EXPECT_EQ(redFuel, 43.0f - 1.41421354f - 1 - 1);
  ASSERT_EQ(driver.Type("q"), Halt::AwaitingKey);
  ASSERT_EQ(driver.Type("y"), Halt::AwaitingKey);
  ASSERT_EQ(driver.BeginBattle(kGreen), Halt::AwaitingKey);
  ASSERT_EQ(Game().firstMover, 1);
  EXPECT_EQ(Game().helpViewerOn, 1);
  EXPECT_EQ(CountColour(32, 1, 60, 1, 6), 29) << "the viewer frame";
  EXPECT_EQ(Game().sides[kGreen].cursorX, 39);
  EXPECT_EQ(Game().sides[kGreen].cursorY, 112);
  EXPECT_EQ(Game().sides[kRed].cursorX, 274);
  EXPECT_EQ(Game().sides[kRed].cursorY, 112);
  EXPECT_EQ(PatternAt(39, 112, 7, 7, 6), kCrossShape);
  EXPECT_EQ(Game().turnNumber, 2);
  EXPECT_EQ(Game().sides[kGreen].fuel, 40.0f) << "no bonus for the first mover";
  EXPECT_EQ(Game().sides[kRed].fuel, redFuel);
  EXPECT_EQ(TextAt(3, 18, 5), " 39.6");
  EXPECT_EQ(Game().sides[kRed].penOn, 0);
  // Red's first turn of the new battle has the second mover's bonus again.
  ASSERT_EQ(driver.Type("^"), Halt::AwaitingKey);
  EXPECT_EQ(Game().sides[kRed].fuel, 43.0f);
  EXPECT_EQ(TextAt(3, 18, 5), " 43.0");
}

// From whatever the last key led to, back to a battle's key wait: past the
// end of a battle and the play-again question, into a new battle.
Halt BackToABattle(GameDriver& driver) {
  Halt halt = Halt::AwaitingKey;
  if (TextAt(10, 16, 9) == "Game over") halt = driver.Type("x");
  if (halt == Halt::AwaitingKey && TextAt(13, 12, 20) == "PLAY AGAIN? (Y or N)") halt = driver.Type("yn");
  return halt;
}

// The moving side: the first mover in odd turns.
int Mover() {
  const int first = Game().firstMover == 1 ? kGreen : kRed;
  return static_cast<int>(Game().turnNumber) % 2 == 0 ? first : game::Opponent(first);
}

// A long battle of random keys from the key table (now and then a "Q" and
// a new battle) runs in constant stack: every key wait of a turn stands at
// the same depth of the program thread's stack, after 100 keys as after
// 5,000 (2,000 in the slower sanitizer builds). The board stays sound
// throughout.
TEST(GameFlow, LongRandomBattleRunsInConstantStack) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  constexpr int kKeys = 2'000;
#else
  constexpr int kKeys = 5'000;
#endif
  constexpr std::string_view kKeyTable = "12346789LRUDlrud HhPp^";
  GameDriver driver;
  std::uintptr_t frame = 0;
  driver.probe().onKeyWait = [&frame] { frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)); };
  ASSERT_EQ(driver.StartBattle(kGreen), Halt::AwaitingKey);
  std::mt19937 random(20211);
  std::uniform_int_distribution<std::size_t> pick(0, kKeyTable.size() - 1);
  std::uniform_int_distribution<int> quit(0, kKeys / 10 - 1);  // about ten battles
  std::uintptr_t frameAt100 = 0;
  std::uintptr_t deepest = UINTPTR_MAX;  // the stack grows downward
  std::uintptr_t shallowest = 0;
  int battles = 1;
  for (int n = 1; n <= kKeys; ++n) {
    const char key = quit(random) == 0 ? 'Q' : kKeyTable[pick(random)];
    ASSERT_EQ(driver.Type(std::string(1, key)), Halt::AwaitingKey) << "key " << n;
    if (TextAt(2, 12, 4) != "FUEL" || Pixel(0, 0) != 6) {
      ASSERT_EQ(BackToABattle(driver), Halt::AwaitingKey) << "key " << n;
      ++battles;
    }
    ASSERT_EQ(TextAt(3, 25, 9), "TERRITORY") << "key " << n;
    const game::SideState& mover = Game().sides[Mover()];
    ASSERT_TRUE(mover.cursorX >= 1 && mover.cursorX <= 312 && mover.cursorY >= 31 && mover.cursorY <= 192)
        << "key " << n;
    ASSERT_GT(mover.fuel, 0) << "key " << n;
    if (n == 100) frameAt100 = frame;
    if (n >= 100) {
      deepest = std::min(deepest, frame);
      shallowest = std::max(shallowest, frame);
    }
  }
  EXPECT_NE(frameAt100, 0u);
  EXPECT_EQ(frameAt100 - deepest, 0u) << "bytes of stack grown since the 100th key";
  EXPECT_EQ(shallowest, frameAt100);
  EXPECT_EQ(frame, frameAt100) << "at the last key";
  EXPECT_GT(battles, 1);
  EXPECT_GT(Game().turnNumber, 2);
  // Every cursor drawn was erased again: lifted, the mover's leaves no trace.
  WithCursorLifted(Mover(), [] { EXPECT_EQ(CountColour(1, 31, 318, 198, 6), 0); });
  EXPECT_EQ(CountColour(0, 30, 319, 30, 6), 320);
}

// --- The stages' jumps against kStageJumps ---

// What a routine that runs the game stage by stage, as StartGame does, saw:
// every jump (with the first mover at that moment), and the stage it was
// running when it last stopped.
struct StageWalk {
  struct Seen {
    Jump from, to;
    float firstMover;
  };
  std::vector<Seen> jumps;
  Stage running = Stage::Title;
};

Halt StartWalk(GameDriver& driver, StageWalk& walk) {
  return driver.StartRoutine([&walk] {
    OpenGame();
    for (Jump jump{Stage::Title};;) {
      walk.running = jump.stage;
      const Jump next = game::RunStage(jump);
      walk.jumps.push_back({jump, next, Game().firstMover});
      jump = next;
    }
  });
}

bool SideFits(const StageWalk::Seen& seen, JumpSide side) {
  switch (side) {
    case JumpSide::None: return true;
    case JumpSide::FirstMover: return seen.to.side == (seen.firstMover == 2 ? kRed : kGreen);
    case JumpSide::Same: return seen.to.side == seen.from.side;
    case JumpSide::Other: return seen.to.side == game::Opponent(seen.from.side);
  }
  return false;
}

// The table's entry for a jump seen, or -1 when the table has none that fits.
int EntryOf(const StageWalk::Seen& seen) {
  for (std::size_t i = 0; i < std::size(game::kStageJumps); ++i) {
    const game::StageJump& entry = game::kStageJumps[i];
    if (entry.from == seen.from.stage && entry.to == seen.to.stage && SideFits(seen, entry.side)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Every jump seen is in the table; answers the entries seen.
std::set<int> EntriesSeen(const StageWalk& walk) {
  std::set<int> entries;
  for (const StageWalk::Seen& seen : walk.jumps) {
    const int entry = EntryOf(seen);
    EXPECT_GE(entry, 0) << "a jump from stage " << static_cast<int>(seen.from.stage) << " (side " << seen.from.side
                        << ") to stage " << static_cast<int>(seen.to.stage) << " (side " << seen.to.side
                        << ") that kStageJumps does not list";
    entries.insert(entry);
  }
  return entries;
}

// Real games, stage by stage: every jump a stage makes is in kStageJumps,
// and these games make every jump the table lists and end the program from
// every stage that kProgramEnds names.
TEST(GameFlow, EveryJumpIsInTheTableAndTheGamesMakeThemAll) {
  std::set<int> entries;
  std::set<Stage> ends;

  // A whole game: the pages twice, a battle to its end, a second battle
  // abandoned with "Q", and "N" at the play-again question.
  {
    StageWalk walk;
    GameDriver driver;
    ASSERT_EQ(StartWalk(driver, walk), Halt::AwaitingKey);
    ASSERT_EQ(driver.Type(" y"), Halt::AwaitingKey);
    ASSERT_EQ(driver.Type("xxxxy"), Halt::AwaitingKey);  // the pages, then again
    ASSERT_EQ(driver.Type("xxxx"), Halt::AwaitingKey);
    ASSERT_EQ(driver.BeginBattle(kGreen), Halt::AwaitingKey);
    // Green: a key that does nothing, pen down, a step, a quick move (no
    // step), pen up, end of the turn.
    ASSERT_EQ(driver.Type("x 6L ^"), Halt::AwaitingKey);
    // Red: 43 steps spend its 43 units and end its turn.
    ASSERT_EQ(Game().sides[kRed].fuel, 43);
    ASSERT_EQ(driver.Type(" " + std::string(43, '4')), Halt::AwaitingKey);
    ASSERT_EQ(Game().turnNumber, 4) << "Green's second turn";
    // Green holds 60 percent, Red 20: Red's turn starts, then Green wins.
    WithCursorLifted(kGreen, [] {
      PlotSamplingPoints(0, 2326, 2);
      PlotSamplingPoints(2326, 775, 4);
    });
    ASSERT_EQ(driver.Type("^^"), Halt::AwaitingKey);
    ASSERT_EQ(Game().winner, 1);
    ASSERT_EQ(driver.Type("xy"), Halt::AwaitingKey);  // past the end, play again
    ASSERT_EQ(driver.BeginBattle(kRed), Halt::AwaitingKey);
    ASSERT_EQ(driver.Type("q"), Halt::AwaitingKey);
    EXPECT_EQ(driver.Type("n"), Halt::Parked);
    ends.insert(walk.running);
    const std::set<int> seen = EntriesSeen(walk);
    entries.insert(seen.begin(), seen.end());
  }

  // "Q" at the title page.
  {
    StageWalk walk;
    GameDriver driver;
    ASSERT_EQ(StartWalk(driver, walk), Halt::AwaitingKey);
    ASSERT_EQ(driver.Type("q"), Halt::AwaitingKey);  // the closing prompt
    EXPECT_EQ(driver.Type("x"), Halt::Parked);
    ends.insert(walk.running);
    EXPECT_TRUE(walk.jumps.empty());
  }

  entries.erase(-1);
  for (std::size_t i = 0; i < std::size(game::kStageJumps); ++i) {
    EXPECT_TRUE(entries.count(static_cast<int>(i)) == 1)
        << "entry " << i << " of kStageJumps (from stage " << static_cast<int>(game::kStageJumps[i].from)
        << " to stage " << static_cast<int>(game::kStageJumps[i].to) << ") was never made";
  }
  EXPECT_EQ(ends, std::set<Stage>(std::begin(game::kProgramEnds), std::end(game::kProgramEnds)));
}

// Random keys from the key table, now and then a "Q" and a new battle or
// the end: every jump is in kStageJumps.
TEST(GameFlow, RandomKeysMakeOnlyTheTablesJumps) {
  constexpr std::string_view kKeyTable = "12346789LRUDlrud HhPp^x";
  std::mt19937 random(17);
  std::uniform_int_distribution<std::size_t> pick(0, kKeyTable.size() - 1);
  std::uniform_int_distribution<int> quit(0, 99);
  for (int game = 0; game < 3; ++game) {
    SCOPED_TRACE("game " + std::to_string(game));
    StageWalk walk;
    GameDriver driver;
    ASSERT_EQ(StartWalk(driver, walk), Halt::AwaitingKey);
    Halt halt = driver.Type(" n");
    for (int n = 0; n < 1'000 && halt == Halt::AwaitingKey; ++n) {
      const char key = quit(random) == 0 ? 'Q' : kKeyTable[pick(random)];
      halt = driver.Type(std::string(1, key));
      if (halt == Halt::AwaitingKey && TextAt(13, 12, 20) == "PLAY AGAIN? (Y or N)") {
        halt = driver.Type(n < 900 ? "yn" : "n");
      }
    }
    EntriesSeen(walk);
    EXPECT_GT(walk.jumps.size(), 1'000u);
  }
}

}  // namespace
}  // namespace terrivox::game_test
