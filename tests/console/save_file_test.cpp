// Files the console writes: a failed write is reported and leaves the path
// as it was. The failures are made with a file-size limit held only around
// the failing call (its output must not meet the limit), and with a private
// copy of the /dev/full device node.

#include "replay/save_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "console.h"
#include "headless/headless_machine.h"
#include "interpreter.h"

namespace terrivox {
namespace {

namespace fs = std::filesystem;

class SaveFileTest : public ::testing::Test {
 protected:
  SaveFileTest() {
    char name[] = "/tmp/terrivox-save-file-XXXXXX";
    folder_ = mkdtemp(name);
  }
  ~SaveFileTest() override { fs::remove_all(folder_); }

  std::string Path(const char* name) const { return (fs::path(folder_) / name).string(); }

  static void Put(const std::string& path, const std::string& contents) { std::ofstream(path) << contents; }
  static std::string Contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }
  std::size_t FilesInFolder() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
  }

  // Runs `call` with files limited to `bytes`: a write beyond fails with EFBIG.
  template <typename Call>
  static void WithFileSizeLimit(rlim_t bytes, Call call) {
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = before;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
    call();
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
  }

  static bool WriteBytes(std::FILE* file, std::size_t count) {
    const std::string bytes(count, 'x');
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  }

  std::string folder_;
};

TEST_F(SaveFileTest, WritesANewFileWithTheUsualMode) {
  const std::string path = Path("new.txt");
  std::string problem;
  ASSERT_TRUE(SaveFile(
      path, [](std::FILE* file, std::string*) { return WriteBytes(file, 3); }, &problem))
      << problem;
  EXPECT_EQ(Contents(path), "xxx");
  const mode_t mask = umask(0);
  umask(mask);
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
  EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(SaveFileTest, AFailedWriteLeavesAnExistingFileAsItWas) {
  const std::string path = Path("kept.txt");
  Put(path, "the old contents");
  chmod(path.c_str(), 0640);
  bool saved = true;
  std::string problem;
  WithFileSizeLimit(64, [&] {
    saved = SaveFile(
        path, [](std::FILE* file, std::string*) { return WriteBytes(file, 1000); }, &problem);
  });
  EXPECT_FALSE(saved);
  EXPECT_EQ(problem, "cannot write " + path + ": File too large");
  EXPECT_EQ(Contents(path), "the old contents");
  EXPECT_EQ(FilesInFolder(), 1u);  // no temporary file is left behind
  // A write that succeeds replaces it and keeps its mode.
  ASSERT_TRUE(SaveFile(
      path, [](std::FILE* file, std::string*) { return WriteBytes(file, 2); }, &problem));
  EXPECT_EQ(Contents(path), "xx");
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
}

TEST_F(SaveFileTest, AFailureOnlyTheCloseSeesIsReported) {
  // Three bytes stay in the stream's buffer until the close.
  const std::string path = Path("small.txt");
  bool saved = true;
  std::string problem;
  WithFileSizeLimit(1, [&] {
    saved = SaveFile(
        path, [](std::FILE* file, std::string*) { return WriteBytes(file, 3); }, &problem);
  });
  EXPECT_FALSE(saved);
  EXPECT_EQ(problem, "cannot write " + path + ": File too large");
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(FilesInFolder(), 0u);
}

TEST_F(SaveFileTest, ADeviceIsWrittenInPlaceAndNeverRemoved) {
  const std::string path = Path("full");
  if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) GTEST_SKIP() << "cannot make a device node here";
  std::string problem;
  EXPECT_FALSE(SaveFile(
      path, [](std::FILE* file, std::string*) { return WriteBytes(file, 100); }, &problem));
  EXPECT_EQ(problem, "cannot write " + path + ": No space left on device");
  struct stat status {};
  ASSERT_EQ(lstat(path.c_str(), &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
  EXPECT_EQ(FilesInFolder(), 1u);
}

// SavePage and SaveSound report the failure and leave the file alone.
TEST_F(SaveFileTest, ConsoleOperationsReportAFailedWrite) {
  HeadlessMachine machine;
  machine.AdoptCallingThread();
  console::SetConsoleMachine(&machine);
  console::CommandTable table;
  console::RegisterMachineCommands(table);
  console::Interpreter interpreter(machine, table);
  std::ostringstream printed;
  interpreter.RunLine("SetScreenMode 7 0 0 1", printed);
  const std::string page = Path("page.png");
  const std::string sound = Path("sound.wav");
  Put(page, "an older page");
  Put(sound, "an older sound");
  WithFileSizeLimit(20, [&] {
    interpreter.RunLine("SavePage " + page, printed);
    interpreter.RunLine("SaveSound " + sound, printed);  // nothing played: a 44-byte file
  });
  console::SetConsoleMachine(nullptr);
  EXPECT_EQ(printed.str(), "line 2: SavePage: cannot write " + page + ": File too large\n" +
                               "line 3: SaveSound: cannot write " + sound + ": File too large\n");
  EXPECT_EQ(Contents(page), "an older page");
  EXPECT_EQ(Contents(sound), "an older sound");
  EXPECT_EQ(FilesInFolder(), 2u);
}

}  // namespace
}  // namespace terrivox
