/*
 * Checks the replay reader and writer against each other and against bad input: ParseReplay is fed
 * text in memory to pin event kinds, file line numbers, a cut last line and each refusal message.
 * ReplayWriter and LoadReplay then run on a scratch folder for round trips, flushing at turn
 * lines, failed writes and paths that are not regular files. The reader's fuzz corpus goes through
 * the shared reading harness. Refusals are matched by prefix (rfind with position 0 equal to 0),
 * so a case pins only the start of its message.
 */
#include "replay/replay_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "replay/save_file.h"
#include "support/file_size_limit.h"
#include "support/replay_input.h"
#include "support/scratch_folder.h"

namespace terrivox::replay {
namespace {

constexpr std::string_view kHeader = "terrivox-replay 1\n# recorded 2024-05-01 14:03:22 by terrivox 1.0.0\n";

// The header, then the events. (Appended, not concatenated: GCC 12 warns
// falsely on a concatenation of literals into a temporary string.)
std::string WithHeader(std::string_view events) {
  std::string text(kHeader);
  text.append(events);
  return text;
}

TEST(ReplayFile, ReadsEveryKindOfEventInOrder) {
  Replay replay;
  std::string problem;
  ASSERT_TRUE(ParseReplay(WithHeader("key 32 57 1520\n"
                                     "\n"
                                     "timer 36000000 2210\r\n"
                                     "turn 1 1 8c3f0a9d41e27b65\n"
                                     "# a comment between events\n"
                                     "key 0 72 2210\n"
                                     "end 9000\n"),
                          &replay, &problem))
      << problem;
  // Six event-like lines give four events: the end line fills ended and endAt instead of adding an
  // event.
  ASSERT_EQ(replay.events.size(), 4u);
  EXPECT_EQ(replay.events[0].kind, EventKind::Key);
  // Keystroke holds the key line's first two fields, character then scan code.
  EXPECT_EQ(replay.events[0].keystroke, (Keystroke{32, 57}));
  EXPECT_EQ(replay.events[0].at, 1520u);
  EXPECT_EQ(replay.events[0].line, 3u);
  EXPECT_EQ(replay.events[1].kind, EventKind::Timer);
  // The timer's first field is the time of day; its stamp 2210 equals the next key's, so an equal
  // time is not a time going back.
  EXPECT_EQ(replay.events[1].dayMilliseconds, 36'000'000u);
  EXPECT_EQ(replay.events[2].kind, EventKind::Turn);
  EXPECT_EQ(replay.events[2].battle, 1u);
  EXPECT_EQ(replay.events[2].turn, 1u);
  // The sixteen lowercase hex digits are read as one 64-bit hash.
  EXPECT_EQ(replay.events[2].pageHash, 0x8c3f0a9d41e27b65u);
  EXPECT_EQ(replay.events[3].keystroke, (Keystroke{0, 72}));
  EXPECT_EQ(replay.events[3].line, 8u);
  EXPECT_TRUE(replay.ended);
  EXPECT_EQ(replay.endAt, 9000u);
}

TEST(ReplayFile, AFileWithoutItsEndLineIsPlayableButNotEnded) {
  Replay replay;
  std::string problem;
  ASSERT_TRUE(ParseReplay(WithHeader("key 110 49 10\n"), &replay, &problem)) << problem;
  EXPECT_EQ(replay.events.size(), 1u);
  EXPECT_FALSE(replay.ended);
  // A malformed line that ends with its line break is refused, naming it.
  EXPECT_FALSE(ParseReplay(WithHeader("key 110 49 10\nkey 54 7\n"), &replay, &problem));
  EXPECT_EQ(problem, "line 4: malformed key line (key CHARACTER SCAN AT)");
}

// Every case here parses: a final line with no line break is dropped unread and lastLineCut says
// so, while the whole lines before it still give their events.
TEST(ReplayFile, ALastLineCutInItsWritingIsLeftOutAndEveryWholeLinePlays) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t events;
    bool cut;
  };
  // clang-format off
  const Case cases[] = {
      // "key 52 5 150" cut: what is left may read as another key, or as nothing.
      {"key cut to another time", WithHeader("key 110 49 10\nturn 1 1 0123456789abcdef\nkey 52 5 15"), 2, true},
      {"key cut to two fields", WithHeader("key 110 49 10\nkey 52 5"), 1, true},
      {"event name cut", WithHeader("key 110 49 10\nti"), 1, true},
      {"cut in the comment", "terrivox-replay 1\n# recorded 2024-05", 0, true},
      {"an end line without its break counts as cut", WithHeader("key 110 49 10\nend 20"), 1, true},
      {"whole lines", WithHeader("key 110 49 10\n"), 1, false},
      {"a comment after the end line", WithHeader("key 110 49 10\nend 20\n# kept"), 1, false},
      {"the format line alone, without its break", "terrivox-replay 1", 0, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Replay replay;
    std::string problem;
    // In the first case "key 52 5 15" would read as a valid key, yet it is dropped, leaving two
    // events, not three.
    ASSERT_TRUE(ParseReplay(c.text, &replay, &problem)) << problem;
    EXPECT_EQ(replay.events.size(), c.events);
    EXPECT_EQ(replay.lastLineCut, c.cut);
    // A cut end line is itself the dropped line, so ended stays false whenever the last line was
    // cut.
    if (c.cut) {
      EXPECT_FALSE(replay.ended);
    }
  }
  // The cut line is not read at all; what stands after an end line still is,
  // and a format line is checked wherever it stops.
  Replay replay;
  std::string problem;
  EXPECT_FALSE(ParseReplay(WithHeader("end 20\nkey 110 49 30"), &replay, &problem));
  EXPECT_EQ(problem, "line 4: an event after the end line");
  // A format line cut short is refused outright, unlike "terrivox-replay 1" without its break,
  // which reads as zero events.
  EXPECT_FALSE(ParseReplay("terrivox-repl", &replay, &problem));
  EXPECT_EQ(problem.rfind("line 1: not a replay file", 0), 0u) << problem;
}

// Each refusal must also leave events empty, so a failed parse hands back no partial recording.
TEST(ReplayFile, RefusesWhatItCannotPlayNamingTheLine) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  // clang-format off
  const Case cases[] = {
      {"empty", "", "line 1: not a replay file (the file is empty)"},
      {"another format", "P3\n320 200\n", "line 1: not a replay file"},
      {"name alone", "terrivox-replay\n", "line 1: not a replay file"},
      {"unknown version", "terrivox-replay 2\nkey 32 57 0\n",
       "line 1: format version 2 is unknown (this program plays version 1)"},
      {"version not a number", "terrivox-replay one\n", "line 1: the format version is not a number"},
      {"unknown event", WithHeader("mouse 1 2 3\n"), "line 3: unknown event \"mouse\""},
      {"key missing a field", WithHeader("key 32 57\n"), "line 3: malformed key line (key CHARACTER SCAN AT)"},
      {"key with a field too many", WithHeader("key 32 57 1 2\n"), "line 3: malformed"},
      {"character out of range", WithHeader("key 256 57 0\n"), "line 3: malformed key line (the character and scan"},
      {"negative scan", WithHeader("key 32 -1 0\n"), "line 3: malformed key line"},
      {"key the keyboard cannot make", WithHeader("key 97 153 0\n"), "line 3: the keyboard cannot produce the key 97 153"},
      {"space without its scan code", WithHeader("key 32 0 0\n"), "line 3: the keyboard cannot produce the key 32 0"},
      {"double space", WithHeader("key 32  57 0\n"), "line 3: malformed (fields are separated by single spaces)"},
      {"trailing space", WithHeader("key 32 57 0 \n"), "line 3: malformed (fields"},
      {"tab", WithHeader("key\t32 57 0\n"), "line 3: unknown event"},
      {"time of day past midnight", WithHeader("timer 86400000 0\n"), "line 3: malformed timer line (the time of day"},
      {"time too large", WithHeader("timer 0 9999999999999999\n"), "line 3: malformed timer line (AT is a time"},
      {"time going back", WithHeader("key 32 57 50\nkey 32 57 49\n"), "line 4: the time goes back (49 after 50)"},
      {"turn zero", WithHeader("turn 0 1 0123456789abcdef\n"), "line 3: malformed turn line (the battle and the turn"},
      {"hash too short", WithHeader("turn 1 1 0123456789abcde\n"), "line 3: malformed turn line (the hash is 16"},
      {"hash in capitals", WithHeader("turn 1 1 0123456789ABCDEF\n"), "line 3: malformed turn line (the hash"},
      {"event after the end", WithHeader("end 5\nkey 32 57 6\n"), "line 4: an event after the end line"},
      {"end going back", WithHeader("key 32 57 6\nend 5\n"), "line 4: the time goes back"},
      {"zero byte", WithHeader(std::string_view("key 32 57 0\0\n", 13)), "line 3: malformed (a zero byte)"},
      {"overlong line", WithHeader("# ") + std::string(2000, 'x') + "\n", "line 3: malformed (longer than 1024 bytes)"},
      {"over 16 MiB", std::string(kMaxFileBytes + 1, '#'), "the file is over 16 MiB"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Replay replay;
    std::string problem;
    EXPECT_FALSE(ParseReplay(c.text, &replay, &problem));
    EXPECT_EQ(problem.rfind(c.message, 0), 0u) << problem;
    EXPECT_TRUE(replay.events.empty());
  }
}

// Each test gets its own scratch folder; Contents reads in binary so line endings are compared
// byte for byte.
class ReplayFileOnDisk : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return folder_ / name; }
  static std::string Contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  testing::ScratchFolder folder_;
};

// The version string given to Open appears in the header's comment line; 0x39 is 57, so the first
// key is written "key 32 57 0".
TEST_F(ReplayFileOnDisk, TheWriterWritesWhatTheReaderReads) {
  ReplayWriter writer;
  std::string problem;
  ASSERT_TRUE(writer.Open(Path("game.replay"), 0, "1.0.0", &problem)) << problem;
  writer.Key({' ', 0x39}, 0);
  writer.Timer(36'000'000, 700);
  writer.Turn(1, 1, 0x00ff00ff00ff00ffu);
  writer.Key({'6', 0x07}, 900);
  writer.End(1200);
  EXPECT_TRUE(writer.failed().empty());
  const std::string text = Contents(Path("game.replay"));
  // Compared from the first "\nkey" on, leaving out the header's comment line, which the writer
  // fills in at each recording.
  EXPECT_EQ(text.substr(text.find("\nkey")),
            "\nkey 32 57 0\ntimer 36000000 700\nturn 1 1 00ff00ff00ff00ff\nkey 54 7 900\nend 1200\n");
  EXPECT_EQ(text.rfind("terrivox-replay 1\n# recorded ", 0), 0u);
  EXPECT_NE(text.find(" by terrivox 1.0.0\n"), std::string::npos);
  Replay replay;
  ASSERT_TRUE(LoadReplay(Path("game.replay"), &replay, &problem)) << problem;
  EXPECT_EQ(replay.events.size(), 4u);
  EXPECT_TRUE(replay.ended);
}

// The file is read while the writer is still open: only the lines up to and including the turn
// line must already be on disk.
TEST_F(ReplayFileOnDisk, ATurnLineHandsEverythingBeforeItToTheSystem) {
  ReplayWriter writer;
  std::string problem;
  ASSERT_TRUE(writer.Open(Path("game.replay"), 0, "1.0.0", &problem)) << problem;
  writer.Key({' ', 0x39}, 0);
  writer.Turn(1, 1, 1);
  writer.Key({'6', 0x07}, 5);  // not yet flushed: a kill now loses only this turn's keys
  Replay replay;
  ASSERT_TRUE(LoadReplay(Path("game.replay"), &replay, &problem)) << problem;
  // Two events: the key written before the turn and the turn itself, with no end line yet.
  ASSERT_EQ(replay.events.size(), 2u);
  EXPECT_EQ(replay.events[1].kind, EventKind::Turn);
  EXPECT_FALSE(replay.ended);
}

// FileSizeLimit(0) makes any write fail with the system's "File too large"; set() reports whether
// the limit took effect.
TEST_F(ReplayFileOnDisk, AFileThatCannotBeWrittenIsSaidAndLeavesNoFile) {
  ReplayWriter writer;
  std::string problem;
  {
    // The header is handed to the system at once: a full disk shows there,
    // and the file made for the recording goes again.
    testing::FileSizeLimit full(0);
    ASSERT_TRUE(full.set());
    EXPECT_FALSE(writer.Open(Path("game.replay"), 0, "1.0.0", &problem));
    EXPECT_EQ(problem, "cannot write " + Path("game.replay") + ": File too large");
    EXPECT_FALSE(writer.open());
    const int descriptor = CreateNewFile(Path("new.replay"));
    ASSERT_GE(descriptor, 0);
    // OpenNew takes a descriptor already created for the path and must fail the same way and
    // remove that file too.
    EXPECT_FALSE(writer.OpenNew(descriptor, Path("new.replay"), 0, "1.0.0", &problem));
    EXPECT_EQ(problem, "cannot write " + Path("new.replay") + ": File too large");
  }
  // Checked after the limit's scope ends, so both files are gone because the writer removed them,
  // not because they could not be made.
  EXPECT_FALSE(std::filesystem::exists(Path("game.replay")));
  EXPECT_FALSE(std::filesystem::exists(Path("new.replay")));
  // The writer never opened, so this key must be ignored rather than written or crashing.
  writer.Key({' ', 0x39}, 0);  // nothing to write to: nothing happens
  // A missing folder fails at creation with the system's own message after the path.
  EXPECT_FALSE(writer.Open(Path("missing/game.replay"), 0, "1.0.0", &problem));
  EXPECT_EQ(problem, "cannot write " + Path("missing/game.replay") + ": No such file or directory");
}

TEST_F(ReplayFileOnDisk, ANamedFileIsMadeOrARegularOneEmptiedAndNothingElseIsOpened) {
  // Longer than the new header, so if the file were not emptied before writing, its old tail would
  // survive and "older" would still be found.
  std::ofstream(Path("old.replay")) << "an older recording, longer than the new one's header\n"
                                    << std::string(500, 'x');
  std::ofstream(Path("elsewhere.txt")) << "kept";
  std::filesystem::create_symlink(Path("elsewhere.txt"), Path("link.replay"));
  ASSERT_EQ(mkfifo(Path("pipe.replay").c_str(), 0600), 0);
  ReplayWriter writer;
  std::string problem;
  ASSERT_TRUE(writer.Open(Path("old.replay"), 0, "1.0.0", &problem)) << problem;
  writer.End(5);
  // The contents start with the new header: rfind with no position given searches back from the
  // end, so 0 means the only match is at the start.
  EXPECT_EQ(Contents(Path("old.replay")).rfind("terrivox-replay 1\n# recorded "), 0u);
  EXPECT_EQ(Contents(Path("old.replay")).find("older"), std::string::npos);
  // Refused at once (a pipe with no reader would keep an ordinary open
  // waiting), and what stands there is left as it was.
  const struct {
    std::string path;
    std::string message;
  } refused[] = {
      {Path("link.replay"), "cannot write " + Path("link.replay") + ": a symbolic link (give the file it names)"},
      {Path("pipe.replay"),
       "cannot write " + Path("pipe.replay") + ": not a regular file (a pipe, a device or a socket)"},
      {"/dev/full", "cannot write /dev/full: not a regular file (a pipe, a device or a socket)"},
      {folder_.path().string(), "cannot write " + folder_.path().string() + ": a folder"},
  };
  // The same writer, already used once, refuses each path with a message of its own kind.
  for (const auto& c : refused) {
    SCOPED_TRACE(c.path);
    EXPECT_FALSE(writer.Open(c.path, 0, "1.0.0", &problem));
    EXPECT_EQ(problem, c.message);
  }
  // Refusing the link left its target untouched and the link itself in place.
  EXPECT_EQ(Contents(Path("elsewhere.txt")), "kept");
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link.replay")));
}

// Loading names the bare path before the reason, unlike the writer's "cannot write" form, and a
// folder gets its own wording.
TEST_F(ReplayFileOnDisk, RefusesAnythingButARegularFileAtOnceNamingIt) {
  // A pipe with no writer would keep an ordinary open waiting for ever, and
  // a device would feed the reader; neither is opened to be read.
  ASSERT_EQ(mkfifo(Path("pipe.replay").c_str(), 0600), 0);
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {Path("pipe.replay"), Path("pipe.replay") + ": not a regular file (a pipe, a device or a socket)"},
      {"/dev/zero", "/dev/zero: not a regular file (a pipe, a device or a socket)"},
      {folder_.path().string(), folder_.path().string() + ": a folder, not a recording"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Replay replay;
    std::string problem;
    EXPECT_FALSE(LoadReplay(c.path, &replay, &problem));
    EXPECT_EQ(problem, c.message);
  }
}

TEST_F(ReplayFileOnDisk, RefusesAFileOver16MiBUnreadAndAMissingFile) {
  {
    std::ofstream big(Path("big.replay"), std::ios::binary);
    big << kHeader;
    const std::string line = "key 32 57 0\n";
    // size tracks the file's length, 12 bytes per key line, and a line is added while the length
    // is at most kMaxFileBytes, so the file ends just over the limit.
    for (std::size_t size = kHeader.size(); size <= kMaxFileBytes; size += line.size()) big << line;
  }
  Replay replay;
  std::string problem;
  // Refused by size alone, before any line is parsed.
  EXPECT_FALSE(LoadReplay(Path("big.replay"), &replay, &problem));
  EXPECT_EQ(problem, Path("big.replay") + ": the file is over 16 MiB");
  EXPECT_FALSE(LoadReplay(Path("none.replay"), &replay, &problem));
  EXPECT_EQ(problem, Path("none.replay") + ": No such file or directory");
  {
    std::ofstream bad(Path("bad.replay"), std::ios::binary);
    bad << "terrivox-replay 7\n";
  }
  EXPECT_FALSE(LoadReplay(Path("bad.replay"), &replay, &problem));
  EXPECT_EQ(problem, Path("bad.replay") + ": line 1: format version 7 is unknown (this program plays version 1)");
}

// The inputs the reader's fuzz target keeps, through the same harness.
TEST(ReplayFileFuzzCorpus, EveryKeptInputReadsCleanly) {
  std::size_t inputs = 0;
  // Each kept input is checked through the same harness the fuzz target runs.
  for (const auto& entry : std::filesystem::directory_iterator(TERRIVOX_REPLAY_CORPUS)) {
    // Entries that are not regular files, such as folders, are skipped and not counted.
    if (!entry.is_regular_file()) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(entry.path().filename().string());
    testing::CheckReplayReading(bytes);  // aborts with a message on an answer no file may get
    ++inputs;
  }
  // At least ten inputs must have been read, so an empty or wrongly named corpus folder fails
  // instead of passing with nothing checked.
  EXPECT_GE(inputs, 10u) << "the corpus is missing from " << TERRIVOX_REPLAY_CORPUS;
}

}  // namespace
}  // namespace terrivox::replay
