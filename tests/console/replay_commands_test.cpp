// The console's replay operations: Record and EndRecord keep the game the
// console plays, Replay plays a file headless to its end, ReplayStatus says
// how far it went, RehashReplay makes a file's turn lines anew.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include "console.h"
#include "headless/headless_machine.h"
#include "interpreter.h"
#include "replay/replay_session.h"
#include "support/console_input.h"
#include "support/scratch_folder.h"

namespace terrivox {
namespace {

namespace fs = std::filesystem;

// A script on a fresh console machine, as terrivox-console runs it; what it printed.
std::string RunConsole(std::string_view script) {
  const std::string printed = testing::RunOnFreshConsole(script);
  replay::CutRecording();
  replay::StopPlayback();
  return printed;
}

std::string Contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class ReplayCommands : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return folder_ / name; }
  testing::ScratchFolder folder_;
};

TEST_F(ReplayCommands, ARecordedGamePlaysBackToTheSameLastScreen) {
  const std::string recorded = RunConsole("SetClock 10:00:01.000\nRecord " + Path("game.replay") +
                                          "\nPlayGame\nType \" n 666 ^ 22 ^\"\nType \"4\"\nEndRecord\nSavePage " +
                                          Path("recorded.png") + "\n");
  EXPECT_EQ(recorded, "");
  // Another clock: the file's time of day picks the first mover.
  const std::string played = RunConsole("SetClock 23:00:00.000\nReplay " + Path("game.replay") +
                                        "\nReplayStatus\nSavePage " + Path("played.png") + "\n");
  // 14 keys, the timer and three turns.
  EXPECT_EQ(played, "events played: 18 of 18; the file ended cleanly\n");
  EXPECT_EQ(Contents(Path("played.png")), Contents(Path("recorded.png")));
  EXPECT_GT(Contents(Path("played.png")).size(), 100u);
}

TEST_F(ReplayCommands, SaysWhatItCannotPlay) {
  std::ofstream(Path("bad.replay")) << "terrivox-replay 1\nkey 32 57 0\nkey 32 99 1\n";
  std::ofstream(Path("cut.replay")) << "terrivox-replay 1\nkey 32 57 0\n";
  EXPECT_EQ(RunConsole("ReplayStatus\n"),
            "line 1: ReplayStatus: no replay has been played (play one with Replay)\n");
  EXPECT_EQ(RunConsole("Replay " + Path("bad.replay") + "\n"),
            "line 1: Replay: " + Path("bad.replay") + ": line 3: the keyboard cannot produce the key 32 99\n");
  EXPECT_EQ(RunConsole("Replay " + Path("none.replay") + "\n"),
            "line 1: Replay: " + Path("none.replay") + ": No such file or directory\n");
  EXPECT_EQ(RunConsole("PlayGame\nReplay " + Path("cut.replay") + "\n"),
            "line 2: Replay: not while a game runs (the game reads the keys and keeps the time)\n");
  EXPECT_EQ(RunConsole("Replay " + Path("cut.replay") + "\nReplayStatus\n"),
            "events played: 1 of 1; the file ends without its end line (cut off)\n");
  EXPECT_EQ(RunConsole("EndRecord\n"), "line 1: EndRecord: no recording is being made\n");
}

TEST_F(ReplayCommands, ARecordingCutInTheMiddleOfALinePlaysItsWholeLines) {
  RunConsole("SetClock 10:00:01.000\nRecord " + Path("game.replay") +
             "\nPlayGame\nType \" n 666 ^ 22 ^\"\nType \"4\"\nEndRecord\n");
  // What a kill leaves: no end line, the last key line half written.
  std::string text = Contents(Path("game.replay"));
  const std::size_t end = text.rfind("end ");
  const std::size_t lastKey = text.rfind("key ");
  ASSERT_NE(end, std::string::npos);
  ASSERT_LT(lastKey, end);
  text.erase(end);
  std::ofstream(Path("whole.replay")) << text.substr(0, lastKey);  // the whole lines alone
  std::ofstream(Path("cut.replay")) << text.substr(0, end - 3);    // "key 52 5 1" of "key 52 5 150"
  EXPECT_EQ(RunConsole("Replay " + Path("whole.replay") + "\nReplayStatus\nSavePage " + Path("whole.png") + "\n"),
            "events played: 17 of 17; the file ends without its end line (cut off)\n");
  EXPECT_EQ(RunConsole("Replay " + Path("cut.replay") + "\nReplayStatus\nSavePage " + Path("cut.png") + "\n"),
            "events played: 17 of 17; the file ends without its end line (cut off, its last line cut in the "
            "middle and left out)\n");
  EXPECT_EQ(Contents(Path("cut.png")), Contents(Path("whole.png")));
  EXPECT_GT(Contents(Path("cut.png")).size(), 100u);
}

TEST_F(ReplayCommands, AnythingButARegularFileIsRefusedAtOnceNamingIt) {
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  const std::string folder = folder_.path().string();
  for (const std::string& path : {Path("pipe"), std::string("/dev/zero")}) {
    EXPECT_EQ(RunConsole("Replay " + path + "\n"),
              "line 1: Replay: " + path + ": not a regular file (a pipe, a device or a socket)\n");
  }
  EXPECT_EQ(RunConsole("Replay " + folder + "\n"), "line 1: Replay: " + folder + ": a folder, not a recording\n");
}

TEST_F(ReplayCommands, RehashReplayMakesTheTurnLinesAnewAndSaysWhichChanged) {
  RunConsole("SetClock 10:00:00.000\nRecord " + Path("game.replay") +
             "\nPlayGame\nType \" n 66 ^ 44 ^\"\nType \"8\"\nEndRecord\n");
  const std::string made = Contents(Path("game.replay"));
  EXPECT_EQ(RunConsole("RehashReplay " + Path("game.replay") + "\n"),
            Path("game.replay") + ": 0 of 3 turn hashes changed\n");
  EXPECT_EQ(Contents(Path("game.replay")), made);  // comments, events and end as before

  // A hash that this program's screens do not give.
  std::string changed = made;
  const std::size_t turn = changed.find("turn 1 2 ");
  ASSERT_NE(turn, std::string::npos);
  const std::string right = changed.substr(turn + 9, 16);
  changed.replace(turn + 9, 16, "0123456789abcdef");
  std::ofstream(Path("game.replay"), std::ios::trunc) << changed;
  // Nine events played: the title's and the question's keys, the timer,
  // the first turn's line and five keys; then the second turn's page differs.
  EXPECT_EQ(RunConsole("Replay " + Path("game.replay") + "\nReplayStatus\n"),
            "events played: 9 of 17; stopped: the screens part at battle 1 turn 2 (line 12)\n");
  EXPECT_EQ(RunConsole("RehashReplay " + Path("game.replay") + "\n"), "battle 1 turn 2: 0123456789abcdef -> " +
                                                                          right + "\n" + Path("game.replay") +
                                                                          ": 1 of 3 turn hashes changed\n");
  EXPECT_EQ(Contents(Path("game.replay")), made);
}

}  // namespace
}  // namespace terrivox
