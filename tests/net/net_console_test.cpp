// Two headless machines in two processes (two developer consoles) playing
// one game over loopback: a seeded battle typed on the right machine at
// each moment shows the same page at every turn start on both and records
// the same game on both; random keys typed on both machines at random
// moments never part the two games; one machine's end ends the other's.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "net_games.h"

namespace terrivox::net_test {
namespace {

using namespace std::chrono_literals;

// A recording's events without their times: what the game read, in order.
std::vector<std::string> RecordedEvents(const std::filesystem::path& path) {
  std::vector<std::string> events;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    if (line.starts_with("key ") || line.starts_with("timer ")) {
      events.push_back(line.substr(0, line.rfind(' ')));
    } else if (line.starts_with("turn ")) {
      events.push_back(line);
    }
  }
  return events;
}

class NetConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        std::filesystem::temp_directory_path() / ("terrivox-net-" + std::to_string(getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(NetConsoleTest, ASeededBattleShowsTheSamePagesAtEveryTurnStartOnBoth) {
  NetPair pair;
  std::string problem;
  ASSERT_TRUE(pair.Connect(TERRIVOX_CONSOLE, &problem, "Record " + (folder_ / "host.replay").string(),
                           "Record " + (folder_ / "joiner.replay").string()))
      << problem;
  const GameRun run = PlaySeededBattle(pair, 1000, 1);
  ASSERT_TRUE(run.ok) << run.problem << " after " << run.keysTyped << " keys";
  EXPECT_EQ(run.keysTyped, 1000u);
  EXPECT_GE(run.hostTurns.size(), 15u) << "a battle of many turns";
  EXPECT_EQ(run.hostTurns, run.joinerTurns);
  // Every turn start but possibly the last was compared on both machines.
  EXPECT_GE(run.hostChecked + 1, run.hostTurns.size());
  EXPECT_GE(run.joinerChecked + 1, run.joinerTurns.size());
  // Each machine recorded the game as any other: the same game.
  pair.host->Send("EndRecord");
  pair.joiner->Send("EndRecord");
  NetStatusLine status;
  ASSERT_TRUE(pair.host->Run({}, &status, nullptr));
  ASSERT_TRUE(pair.joiner->Run({}, &status, nullptr));
  const std::vector<std::string> hostEvents = RecordedEvents(folder_ / "host.replay");
  EXPECT_GE(hostEvents.size(), 1000u);
  EXPECT_EQ(hostEvents, RecordedEvents(folder_ / "joiner.replay"));
}

TEST_F(NetConsoleTest, RandomKeysOnBothMachinesAtRandomMomentsNeverPartTheGames) {
  NetPair pair;
  std::string problem;
  ASSERT_TRUE(pair.Connect(TERRIVOX_CONSOLE, &problem)) << problem;
  const GameRun run = PlaySoak(pair, 2000, 7);
  ASSERT_TRUE(run.ok) << run.problem << " after " << run.keysTyped << " keys";
  EXPECT_EQ(run.hostTurns, run.joinerTurns);
  EXPECT_GE(run.hostTurns.size(), 10u);
}

TEST_F(NetConsoleTest, OneMachinesEndEndsTheOtherAfterItsAlert) {
  NetPair pair;
  std::string problem;
  ASSERT_TRUE(pair.Connect(TERRIVOX_CONSOLE, &problem)) << problem;
  EXPECT_EQ(pair.host->Finish(5s), 0);
  std::vector<std::string> said;
  while (std::optional<std::string> line = pair.joiner->ReadLine(5s)) said.push_back(*line);
  EXPECT_EQ(said, (std::vector<std::string>{"Alert: The other player has left.", "program ended with status 0"}));
  EXPECT_EQ(pair.joiner->WaitForExit(5s), 0);
}

TEST_F(NetConsoleTest, AQuitAtTheTitleEndsBothWithoutAnAlert) {
  NetPair pair;
  std::string problem;
  ASSERT_TRUE(pair.Connect(TERRIVOX_CONSOLE, &problem)) << problem;
  // "q" at the title: the closing prompt on both; a key there ends both.
  NetStatusLine host, joiner;
  std::vector<std::string> said;
  ASSERT_TRUE(pair.host->Run({"Type \"q\""}, &host, &said));
  ASSERT_TRUE(pair.joiner->Run({"NetWait 1"}, &joiner, &said));
  EXPECT_TRUE(said.empty());
  pair.host->Send("Type \" \"");
  EXPECT_EQ(pair.host->ReadLine(5s), "program ended with status 0");
  pair.joiner->Send("NetWait 2");
  EXPECT_EQ(pair.joiner->ReadLine(5s), "program ended with status 0");
  EXPECT_EQ(pair.host->WaitForExit(5s), 0);
  EXPECT_EQ(pair.joiner->WaitForExit(5s), 0);
}

}  // namespace
}  // namespace terrivox::net_test
