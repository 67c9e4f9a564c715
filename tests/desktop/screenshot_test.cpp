// F12's pictures: new files only, and failures that say where and why.

#include "desktop/screenshot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "desktop/game_recording.h"
#include "support/file_size_limit.h"
#include "support/scratch_folder.h"

namespace terrivox {
namespace {

namespace fs = std::filesystem;

// A page of many colours: its PNG is far larger than a stdio buffer, so a
// full disk shows in the middle of the writing, not only at the close.
PagePicture APage() {
  PagePicture picture;
  picture.width = 320;
  picture.height = 200;
  std::uint32_t noise = 1;
  for (std::size_t i = 0; i < 320 * 200; ++i) {
    noise = noise * 1'103'515'245 + 12'345;
    picture.indices.push_back(static_cast<std::uint8_t>(noise >> 28));
  }
  for (std::uint32_t colour = 0; colour < 16; ++colour) picture.palette[colour] = 0xff000000 | colour * 0x0f0b07;
  return picture;
}

std::string Contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class Screenshot : public ::testing::Test {
 protected:
  std::string Name(const std::string& suffix = "") const {
    return "terrivox-" + TimeStamp(kWhen) + suffix + ".png";
  }
  static constexpr std::time_t kWhen = 1'700'000'000;
  testing::ScratchFolder scratch_;
  const fs::path folder_ = scratch_.path() / "Pictures";
};

TEST_F(Screenshot, APictureIsANewFileAndATakenNameIsSkipped) {
  std::string path, problem;
  ASSERT_TRUE(SaveScreenshot(APage(), folder_.string(), kWhen, &path, &problem)) << problem;
  EXPECT_EQ(path, (folder_ / Name()).string());
  EXPECT_EQ(Contents(path).substr(1, 3), "PNG");
  EXPECT_GT(fs::file_size(path), 50'000u);  // the full disk below fills it in the middle
  // A pipe and a link to a file elsewhere at the next names: skipped, never
  // opened or written through.
  ASSERT_EQ(mkfifo((folder_ / Name("-2")).c_str(), 0600), 0);
  std::ofstream(scratch_ / "elsewhere.txt") << "kept";
  fs::create_symlink(scratch_ / "elsewhere.txt", folder_ / Name("-3"));
  ASSERT_TRUE(SaveScreenshot(APage(), folder_.string(), kWhen, &path, &problem)) << problem;
  EXPECT_EQ(path, (folder_ / Name("-4")).string());
  EXPECT_EQ(Contents(scratch_ / "elsewhere.txt"), "kept");
}

TEST_F(Screenshot, AFailureNamesThePathAndTheReasonAndLeavesNoFile) {
  std::string path, problem;
  {
    testing::FileSizeLimit full(10'000);  // a disk that fills in the middle of the picture
    ASSERT_TRUE(full.set());
    EXPECT_FALSE(SaveScreenshot(APage(), folder_.string(), kWhen, &path, &problem));
  }
  EXPECT_EQ(problem, "cannot write " + (folder_ / Name()).string() + ": File too large");
  EXPECT_TRUE(fs::is_empty(folder_));
  std::ofstream(scratch_ / "file") << "x";
  EXPECT_FALSE(SaveScreenshot(APage(), scratch_ / "file/Pictures", kWhen, &path, &problem));
  EXPECT_EQ(problem, "cannot make the folder " + (scratch_ / "file/Pictures") + ": Not a directory");
}

}  // namespace
}  // namespace terrivox
