#include "replay/replay_session.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/key_tap.h"
#include "game/game_driver.h"
#include "game/game_state.h"
#include "headless/machine_clock.h"
#include "replay/page_hash.h"
#include "support/file_size_limit.h"
#include "support/scratch_folder.h"

namespace terrivox::replay {
namespace {

using game_test::GameDriver;

class ReplaySession : public ::testing::Test {
 protected:
  void TearDown() override {
    CutRecording();
    StopPlayback();
  }

  // A short battle with typed-ahead keys that the game flushes at turn
  // starts: Red draws and ends its turn (the keys typed during the turn's
  // end are flushed), Green draws, asks to paint where it cannot and ends
  // its turn, and Red moves with keys typed ahead. The page at the end.
  std::vector<int> RecordBattle() {
    GameDriver driver;
    std::string problem;
    EXPECT_TRUE(StartRecording(path_, 0, "test", &problem)) << problem;
    driver.Start();
    driver.Type(" ");
    SetMachineTimeOfDay(driver.platform(), 10, 0, 1, 0);  // Red moves first
    driver.Type("n");
    driver.Type(" 6666333 ");
    driver.TypeAhead("^8888");  // "8888" comes during the turn's end and is flushed
    driver.Type(" 4444111 p^");
    driver.TypeAhead("66");  // the viewer's refresh after the first flushes the second
    driver.Type("H");
    EndRecording();
    return game_test::PageSnapshot();
  }

  // Plays the file on a fresh machine whose clock says another time.
  std::vector<int> PlayBack(const Replay& replay) {
    GameDriver driver;
    SetMachineTimeOfDay(driver.platform(), 23, 0, 0, 0);
    StartPlayback(replay);
    EXPECT_EQ(driver.Start(), Halt::AwaitingKey);
    PlayKeysAtHalts([&] { return driver.machine().ResumeUntilHalt() == Halt::AwaitingKey; });
    return game_test::PageSnapshot();
  }

  Replay Load() {
    Replay replay;
    std::string problem;
    EXPECT_TRUE(LoadReplay(path_, &replay, &problem)) << problem;
    return replay;
  }

  testing::ScratchFolder folder_;
  std::string path_ = folder_ / "game.replay";
};

TEST_F(ReplaySession, APlaybackShowsTheRecordedGame) {
  const std::vector<int> recorded = RecordBattle();
  const Replay replay = Load();
  ASSERT_TRUE(replay.ended);
  // The flushed keys were never read: not in the file.
  std::string keys;
  std::size_t timers = 0, turns = 0;
  for (const ReplayEvent& event : replay.events) {
    if (event.kind == EventKind::Key) keys += static_cast<char>(event.keystroke.character);
    timers += event.kind == EventKind::Timer;
    turns += event.kind == EventKind::Turn;
  }
  EXPECT_EQ(keys, " n 6666333 ^ 4444111 p^6H");
  EXPECT_EQ(timers, 1u);
  EXPECT_EQ(turns, 3u);
  EXPECT_EQ(replay.events[2].dayMilliseconds, 36'001'000u);

  const std::vector<int> played = PlayBack(replay);
  const PlaybackProgress progress = Progress();
  EXPECT_EQ(progress.parted, "");
  EXPECT_TRUE(progress.finished);
  EXPECT_EQ(progress.played, progress.total);
  EXPECT_EQ(progress.lastTurn, (TurnStart{1, 3}));
  EXPECT_EQ(game::Game().firstMover, 2);  // from the file's time of day, not the clock's
  EXPECT_EQ(played, recorded);
}

TEST_F(ReplaySession, APlaybackThatLeavesTheFileSaysWhere) {
  RecordBattle();
  Replay replay = Load();
  // Green's second step of its first turn goes down instead of right: the
  // next turn's screen differs.
  std::size_t changed = 0;
  for (ReplayEvent& event : replay.events) {
    if (event.kind == EventKind::Key && event.keystroke.character == '6' && ++changed == 2) {
      event.keystroke = {'2', 0x03};
      break;
    }
  }
  PlayBack(replay);
  const PlaybackProgress progress = Progress();
  EXPECT_EQ(progress.parted.rfind("the screens part at battle 1 turn 2 (line ", 0), 0u) << progress.parted;
  EXPECT_FALSE(progress.finished);
  EXPECT_LT(progress.played, progress.total);
}

TEST_F(ReplaySession, AFileCutOffPlaysWhatItHolds) {
  GameDriver driver;
  std::string problem;
  ASSERT_TRUE(StartRecording(path_, 0, "test", &problem)) << problem;
  driver.Start();
  driver.Type(" ");
  SetMachineTimeOfDay(driver.platform(), 10, 0, 0, 0);
  driver.Type("n 666^");
  driver.Type("2");
  CutRecording();  // as a kill leaves it: Red's turn line is on disk, its key may not be
  const Replay replay = Load();
  EXPECT_FALSE(replay.ended);
  ASSERT_EQ(replay.events.back().kind, EventKind::Key);
  PlayBack(replay);
  EXPECT_TRUE(Progress().finished);
  EXPECT_EQ(Progress().parted, "");
}

TEST_F(ReplaySession, AFileCutOffAfterATurnLineChecksThatTurnsStart) {
  RecordBattle();
  Replay replay = Load();
  // A kill between the turn line and its key's line: the last turn line
  // ends the file.
  std::size_t lastTurn = 0;
  for (std::size_t at = 0; at < replay.events.size(); ++at) {
    if (replay.events[at].kind == EventKind::Turn) lastTurn = at;
  }
  replay.events.resize(lastTurn + 1);
  replay.ended = false;
  PlayBack(replay);
  EXPECT_EQ(Progress().parted, "");
  EXPECT_TRUE(Progress().finished);
  EXPECT_EQ(Progress().played, Progress().total);
  EXPECT_EQ(Progress().lastTurn, (TurnStart{1, 3}));
  // The same with a page that differs.
  replay.events.back().pageHash ^= 1;
  PlayBack(replay);
  EXPECT_EQ(Progress().parted.rfind("the screens part at battle 1 turn 3 (line ", 0), 0u) << Progress().parted;
}

TEST_F(ReplaySession, TheTimerReadWhereTheFileHoldsAKeyPartsThePlayback) {
  Replay replay;
  std::string problem;
  ASSERT_TRUE(ParseReplay("terrivox-replay 1\nkey 32 57 0\nkey 110 49 0\nkey 32 57 0\n", &replay, &problem));
  PlayBack(replay);
  EXPECT_EQ(Progress().parted, "the program reads the timer where line 4 holds a key (before the first turn)");
}

std::vector<std::string> reports;
void Report(const std::string& problem) { reports.push_back(problem); }

TEST_F(ReplaySession, AWriteThatFailsEndsTheRecordingOnceAndTheGameGoesOn) {
  reports.clear();
  GameDriver driver;
  std::string problem;
  {
    // A full disk at the start: said, and no file is left.
    testing::FileSizeLimit full(0);
    ASSERT_TRUE(full.set());
    EXPECT_FALSE(StartRecording(path_, 0, "test", &problem, Report));
  }
  EXPECT_EQ(problem, "cannot write " + path_ + ": File too large");
  EXPECT_FALSE(Recording());
  EXPECT_FALSE(std::filesystem::exists(path_));
  // A device is no recording's file.
  EXPECT_FALSE(StartRecording("/dev/full", 0, "test", &problem, Report));
  EXPECT_EQ(problem, "cannot write /dev/full: not a regular file (a pipe, a device or a socket)");
  EXPECT_FALSE(Recording());

  {
    // A file that may not grow past 200 bytes: the first turn's flush fails.
    testing::FileSizeLimit small(200);
    ASSERT_TRUE(small.set());
    ASSERT_TRUE(StartRecording(path_, 0, "test", &problem, Report)) << problem;
    driver.Start();
    driver.Type(" ");
    SetMachineTimeOfDay(driver.platform(), 10, 0, 0, 0);
    for (int i = 0; i < 20; ++i) driver.Type("n 66^");
    EXPECT_EQ(driver.Type("6"), Halt::AwaitingKey);
  }
  EXPECT_EQ(reports, std::vector<std::string>{"cannot write " + path_ + ": File too large"});
  EXPECT_FALSE(Recording());
  EXPECT_GT(game::Game().turnNumber, 10);  // the game went on
}

}  // namespace
}  // namespace terrivox::replay
