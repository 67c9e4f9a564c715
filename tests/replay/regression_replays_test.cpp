// The regression recordings (tests/replays): games recorded once whose
// screens must never change. Each plays headless from the game's start; the
// page at every turn start must have the hash the file holds, and every key
// and timer reading must be read where the file has it. A change of the
// screens that is meant is made by regenerating the hashes
// (scripts/regen-replay-hashes.sh), which lists what changed.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/game_driver.h"
#include "replay/replay_session.h"

namespace terrivox::replay {
namespace {

std::vector<std::filesystem::path> Recordings() {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(TERRIVOX_REPLAYS)) {
    if (entry.path().extension() == ".replay") paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Plays the file on a fresh headless machine; the progress at its end.
PlaybackProgress Play(const std::filesystem::path& path) {
  Replay replay;
  std::string problem;
  EXPECT_TRUE(LoadReplay(path.string(), &replay, &problem)) << problem;
  game_test::GameDriver driver;
  StartPlayback(std::move(replay));
  EXPECT_EQ(driver.Start(), Halt::AwaitingKey);
  PlayKeysAtHalts([&] { return driver.machine().ResumeUntilHalt() == Halt::AwaitingKey; });
  const PlaybackProgress progress = Progress();
  StopPlayback();
  return progress;
}

TEST(RegressionReplays, EveryRecordingShowsItsScreensAtEveryTurnStart) {
  const std::vector<std::filesystem::path> paths = Recordings();
  EXPECT_GE(paths.size(), 7u) << "the recordings are missing from " << TERRIVOX_REPLAYS;
  for (const std::filesystem::path& path : paths) {
    SCOPED_TRACE(path.filename().string());
    const PlaybackProgress progress = Play(path);
    EXPECT_EQ(progress.parted, "") << path.filename().string() << ": the screens part";
    EXPECT_TRUE(progress.finished);
    EXPECT_TRUE(progress.fileEnded);
    EXPECT_EQ(progress.played, progress.total);
    EXPECT_GT(progress.lastTurn.turn, 0u);
  }
}

}  // namespace
}  // namespace terrivox::replay
