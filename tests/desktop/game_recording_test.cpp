#include "desktop/game_recording.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desktop/user_folders.h"
#include "support/scratch_folder.h"

namespace terrivox {
namespace {

namespace fs = std::filesystem;

TEST(UserFolders, TheStateFolderFollowsTheXdgRules) {
  EXPECT_EQ(StateFolderFrom("/data/state", "/home/ann"), "/data/state");
  EXPECT_EQ(StateFolderFrom(nullptr, "/home/ann"), "/home/ann/.local/state");
  EXPECT_EQ(StateFolderFrom("", "/home/ann"), "/home/ann/.local/state");
  EXPECT_EQ(StateFolderFrom("relative/state", "/home/ann"),
            "/home/ann/.local/state");  // ignored, as the rules say
  EXPECT_EQ(StateFolderFrom(nullptr, ""), "");
  EXPECT_EQ(RecordingsFolder("/home/ann/.local/state"), "/home/ann/.local/state/terrivox/replays");
  EXPECT_EQ(RecordingsFolder(""), "");
}

TEST(UserFolders, ThePicturesFolderIsXdgUserDirsAnswerElsePictures) {
  EXPECT_EQ(PicturesFolderFrom("/home/ann/Bilder\n", "/home/ann"), "/home/ann/Bilder");
  EXPECT_EQ(PicturesFolderFrom("/home/ann/My Pictures/\n", "/home/ann"), "/home/ann/My Pictures");
  // Its answer when no pictures folder is set is the home folder itself.
  EXPECT_EQ(PicturesFolderFrom("/home/ann\n", "/home/ann"), "/home/ann/Pictures");
  EXPECT_EQ(PicturesFolderFrom("", "/home/ann"), "/home/ann/Pictures");  // not installed, or failed
  EXPECT_EQ(PicturesFolderFrom("Pictures\n", "/home/ann"), "/home/ann/Pictures");
  EXPECT_EQ(PicturesFolderFrom("/a\n/b\n", "/home/ann"), "/home/ann/Pictures");
  EXPECT_EQ(PicturesFolderFrom("", ""), "");
}

class RecordingsFolderTest : public ::testing::Test {
 protected:
  void Make(const std::string& name) { std::ofstream(folder_ / name) << "x"; }
  testing::ScratchFolder scratch_;
  const fs::path& folder_ = scratch_.path();
};

TEST_F(RecordingsFolderTest, RecordingsAreTheFilesNamedByTimeOldestFirst) {
  for (const char* name : {"20240102-080000.replay", "20240101-235959-2.replay", "20240101-235959.replay",
                           "20231231-000000.replay", "20240101-235959-10.replay", "notes.txt", "2024-01-01.replay",
                           "20240101-23595.replay", "20240101-235959-x.replay", "20240101-235959.replay.old"}) {
    Make(name);
  }
  fs::create_directory(folder_ / "20240103-000000.replay");  // a folder is none
  EXPECT_EQ(
      RecordingsIn(folder_.string()),
      (std::vector<std::string>{"20231231-000000.replay", "20240101-235959.replay", "20240101-235959-2.replay",
                                "20240101-235959-10.replay", "20240102-080000.replay"}));
}

TEST_F(RecordingsFolderTest, RemovingOldRecordingsKeepsTheNewestAndEverythingElse) {
  for (int day = 1; day <= 9; ++day) Make("2024010" + std::to_string(day) + "-120000.replay");
  Make("notes.txt");
  RemoveOldRecordings(folder_.string(), 4);
  EXPECT_EQ(RecordingsIn(folder_.string()),
            (std::vector<std::string>{"20240106-120000.replay", "20240107-120000.replay", "20240108-120000.replay",
                                      "20240109-120000.replay"}));
  EXPECT_TRUE(fs::exists(folder_ / "notes.txt"));
  RemoveOldRecordings(folder_.string(), 10);
  EXPECT_EQ(RecordingsIn(folder_.string()).size(), 4u);
}

TEST_F(RecordingsFolderTest, AFreePathNumbersASecondFileOfTheSameName) {
  const std::string folder = folder_.string();
  EXPECT_EQ(FreePath(folder, "20240101-120000", ".replay"), folder + "/20240101-120000.replay");
  Make("20240101-120000.replay");
  EXPECT_EQ(FreePath(folder, "20240101-120000", ".replay"), folder + "/20240101-120000-2.replay");
  Make("20240101-120000-2.replay");
  EXPECT_EQ(FreePath(folder, "20240101-120000", ".replay"), folder + "/20240101-120000-3.replay");
}

TEST_F(RecordingsFolderTest, MakeFoldersMakesTheMissingOnesAndSaysWhyItCannot) {
  std::string problem;
  EXPECT_TRUE(MakeFolders((folder_ / "a/b/c").string(), 0700, &problem)) << problem;
  EXPECT_TRUE(fs::is_directory(folder_ / "a/b/c"));
  EXPECT_EQ(fs::status(folder_ / "a/b").permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_TRUE(MakeFolders((folder_ / "a/b/c").string(), 0700, &problem));  // there already
  Make("file");
  EXPECT_FALSE(MakeFolders((folder_ / "file/d").string(), 0700, &problem));
  EXPECT_EQ(problem, "cannot make the folder " + (folder_ / "file/d").string() + ": Not a directory");
  EXPECT_FALSE(MakeFolders("", 0700, &problem));
}

TEST(RecordingNames, TheTimeStampIsTheLocalDateAndTime) {
  const std::time_t when = 1'700'000'000;  // 2023-11-14 22:13:20 UTC
  std::tm local{};
  localtime_r(&when, &local);
  char expected[32];
  std::strftime(expected, sizeof expected, "%Y%m%d-%H%M%S", &local);
  EXPECT_EQ(TimeStamp(when), expected);
  EXPECT_EQ(TimeStamp(when).size(), 15u);
}

}  // namespace
}  // namespace terrivox
