/*
 * Tests the desktop helpers that place and keep game recordings: the state, recordings and
 * pictures folders, listing and pruning recordings named by time stamp, claiming a free file name,
 * making nested folders, and the stamp itself. The folder functions take the variable's value and
 * the home folder as plain strings, so they are checked without touching the environment. The file
 * tests run in a fresh ScratchFolder each, fill it with files, pipes and links, and check that
 * only regular files with a stamp-shaped name count as recordings.
 */
#include "desktop/game_recording.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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
  // With neither a variable nor a home there is no folder at all, and RecordingsFolder keeps an
  // empty state folder empty rather than turning it into a relative path.
  EXPECT_EQ(StateFolderFrom(nullptr, ""), "");
  EXPECT_EQ(RecordingsFolder("/home/ann/.local/state"), "/home/ann/.local/state/terrivox/replays");
  EXPECT_EQ(RecordingsFolder(""), "");
}

TEST(UserFolders, ThePicturesFolderIsXdgUserDirsAnswerElsePictures) {
  // The command's answer is read up to its newline, and a trailing slash is dropped, as the next
  // case shows.
  EXPECT_EQ(PicturesFolderFrom("/home/ann/Bilder\n", "/home/ann"), "/home/ann/Bilder");
  EXPECT_EQ(PicturesFolderFrom("/home/ann/My Pictures/\n", "/home/ann"), "/home/ann/My Pictures");
  // Its answer when no pictures folder is set is the home folder itself.
  EXPECT_EQ(PicturesFolderFrom("/home/ann\n", "/home/ann"), "/home/ann/Pictures");
  EXPECT_EQ(PicturesFolderFrom("", "/home/ann"), "/home/ann/Pictures");  // not installed, or failed
  // A relative answer, or one of more than one line, is not taken as a folder: both fall back to
  // Pictures under the home folder.
  EXPECT_EQ(PicturesFolderFrom("Pictures\n", "/home/ann"), "/home/ann/Pictures");
  EXPECT_EQ(PicturesFolderFrom("/a\n/b\n", "/home/ann"), "/home/ann/Pictures");
  EXPECT_EQ(PicturesFolderFrom("", ""), "");
}

class RecordingsFolderTest : public ::testing::Test {
 protected:
  void Make(const std::string& name) { std::ofstream(folder_ / name) << "x"; }
  testing::ScratchFolder scratch_;
  // A reference bound to scratch_'s path, so scratch_ must be declared first: members are
  // initialised in declaration order.
  const fs::path& folder_ = scratch_.path();
};

TEST_F(RecordingsFolderTest, RecordingsAreTheFilesNamedByTimeOldestFirst) {
  // The expected order compares stamps as text, then the -N suffix as a number, so the bare name
  // comes before -2 and -2 before -10. A short stamp, a dashed date, a non-numeric suffix or an
  // extra extension keeps a name out.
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
  // Nine days with four kept: days 1 to 5 go. Keeping ten when four are left then removes nothing.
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

TEST_F(RecordingsFolderTest, TheCleanUpRemovesOnlyRegularFilesOfThisUsers) {
  // Older than every recording, and named as one, but not made by this program.
  std::ofstream(scratch_ / "elsewhere.txt") << "kept";
  // A link and a pipe named older than every recording are neither listed nor removed, and the
  // link's target outside the folder survives.
  fs::create_symlink(folder_ / "elsewhere.txt", folder_ / "20200101-000000.replay");
  ASSERT_EQ(mkfifo((folder_ / "20200101-000001.replay").c_str(), 0600), 0);
  bool othersFile = false;
  // Only root can hand a file to another owner; elsewhere this case is skipped and othersFile
  // stays false.
  if (geteuid() == 0) {
    Make("20200101-000002.replay");
    othersFile = chown((folder_ / "20200101-000002.replay").c_str(), 65534, 65534) == 0;
  }
  for (int day = 1; day <= 3; ++day) Make("2024010" + std::to_string(day) + "-120000.replay");
  RemoveOldRecordings(folder_.string(), 1);
  EXPECT_EQ(RecordingsIn(folder_.string()), (std::vector<std::string>{"20240103-120000.replay"}));
  EXPECT_TRUE(fs::is_symlink(folder_ / "20200101-000000.replay"));
  EXPECT_TRUE(fs::exists(folder_ / "elsewhere.txt"));
  EXPECT_TRUE(fs::is_fifo(folder_ / "20200101-000001.replay"));
  if (othersFile) {
    EXPECT_TRUE(fs::exists(folder_ / "20200101-000002.replay"));
  }
}

// Makes the first free name's file, closes it and answers its name.
std::string CreateFree(const std::string& folder, std::string* problem) {
  std::string path;
  // A negative descriptor means refused, with the reason in problem; a good one is closed at once
  // so each call leaks nothing.
  const int descriptor = CreateFreeFile(folder, "20240101-120000", ".replay", &path, problem);
  if (descriptor < 0) return "refused";
  close(descriptor);
  return fs::path(path).filename().string();
}

TEST_F(RecordingsFolderTest, ANewFileTakesTheFirstFreeNameAndSkipsEveryTakenOne) {
  const std::string folder = folder_.string();
  std::string problem;
  EXPECT_EQ(CreateFree(folder, &problem), "20240101-120000.replay");
  EXPECT_EQ(CreateFree(folder, &problem), "20240101-120000-2.replay");
  // A pipe (whose open would wait for ever), a link to a file elsewhere and
  // a dangling link are names taken: skipped, never opened or followed.
  std::ofstream(scratch_ / "elsewhere.txt") << "kept";
  ASSERT_EQ(mkfifo((folder_ / "20240101-120000-3.replay").c_str(), 0600), 0);
  fs::create_symlink(folder_ / "elsewhere.txt", folder_ / "20240101-120000-4.replay");
  fs::create_symlink(folder_ / "nowhere.txt", folder_ / "20240101-120000-5.replay");
  EXPECT_EQ(CreateFree(folder, &problem), "20240101-120000-6.replay");
  EXPECT_EQ(fs::file_size(folder_ / "20240101-120000-6.replay"), 0u);
  // The loop fills the names up to one below kNamesPerStem, and the link at -99 takes the last, so
  // the expected message counts 99 names.
  for (int number = 7; number < kNamesPerStem; ++number)
    Make("20240101-120000-" + std::to_string(number) + ".replay");
  fs::create_symlink(folder_ / "elsewhere.txt", folder_ / "20240101-120000-99.replay");
  // Every name taken: refused, the last one not reused.
  EXPECT_EQ(CreateFree(folder, &problem), "refused");
  EXPECT_EQ(problem, "all 99 names " + folder + "/20240101-120000[-N].replay are taken");
  std::ifstream kept(folder_ / "elsewhere.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
  // The dangling link was skipped, not followed: a file made through it would have created
  // nowhere.txt.
  EXPECT_FALSE(fs::exists(folder_ / "nowhere.txt"));
  EXPECT_EQ(CreateFree((folder_ / "missing").string(), &problem), "refused");
  EXPECT_EQ(problem, "cannot write " + folder + "/missing/20240101-120000.replay: No such file or directory");
}

TEST_F(RecordingsFolderTest, MakeFoldersMakesTheMissingOnesAndSaysWhyItCannot) {
  std::string problem;
  // The mode applies to every folder made on the way, as the check on a/b shows.
  EXPECT_TRUE(MakeFolders((folder_ / "a/b/c").string(), 0700, &problem)) << problem;
  EXPECT_TRUE(fs::is_directory(folder_ / "a/b/c"));
  EXPECT_EQ(fs::status(folder_ / "a/b").permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_TRUE(MakeFolders((folder_ / "a/b/c").string(), 0700, &problem));  // there already
  Make("file");
  // A path through a regular file fails with the system's "Not a directory" text; an empty path is
  // refused as well.
  EXPECT_FALSE(MakeFolders((folder_ / "file/d").string(), 0700, &problem));
  EXPECT_EQ(problem, "cannot make the folder " + (folder_ / "file/d").string() + ": Not a directory");
  EXPECT_FALSE(MakeFolders("", 0700, &problem));
}

TEST(RecordingNames, TheTimeStampIsTheLocalDateAndTime) {
  const std::time_t when = 1'700'000'000;  // 2023-11-14 22:13:20 UTC
  std::tm local{};
  // The expected stamp is built through the local time zone, so the test holds wherever it runs:
  // eight date digits, a dash and six time digits, 15 characters.
  localtime_r(&when, &local);
  char expected[32];
  std::strftime(expected, sizeof expected, "%Y%m%d-%H%M%S", &local);
  EXPECT_EQ(TimeStamp(when), expected);
  EXPECT_EQ(TimeStamp(when).size(), 15u);
}

}  // namespace
}  // namespace terrivox
