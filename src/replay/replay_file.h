#pragma once
// Replay files: a game as the program read its inputs, kept as text.
//
//   terrivox-replay 1
//   # recorded 2024-05-01 14:03:22 by terrivox 1.0.0
//   key 32 57 1520
//   timer 36000000 2210
//   turn 1 1 8c3f0a9d41e27b65
//   key 54 7 3011
//   ...
//   end 95120
//
// The first line names the format and its version. Then one line an event,
// in the order the program read them: `key CHARACTER SCAN AT` a keystroke
// ReadKeys read (its two bytes, as the keyboard made them), `timer
// MILLISECONDS AT` the time of day the timer read (milliseconds since
// midnight), `turn BATTLE TURN HASH` the first key of a turn is next, with the
// hash of the visible page then (a check, not an input), and `end AT` the
// program ended with the recording whole. AT is the time in milliseconds since
// the recording began, for playback at the recorded pace. Lines starting with
// `#` are comments; empty lines are ignored.
//
// Everything in a file is untrusted: the reader checks every field and
// refuses, with a message naming the line, a file it cannot play.

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "display/key_translation.h"

namespace terrivox::replay {

inline constexpr std::string_view kFormatName = "terrivox-replay";
inline constexpr std::uint32_t kFormatVersion = 1;
// Larger files are refused unread.
inline constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;
// A line longer than this is malformed (the longest event line is about 50).
inline constexpr std::size_t kMaxLineBytes = 1024;
// Times and counts beyond these are malformed: about 35 years of
// milliseconds, and a billion battles or turns.
inline constexpr std::uint64_t kMaxTime = std::uint64_t{1} << 40;
inline constexpr std::uint32_t kMaxCount = 1'000'000'000;
inline constexpr std::uint32_t kMillisecondsPerDay = 86'400'000;

enum class EventKind { Key, Timer, Turn };

struct ReplayEvent {
  EventKind kind = EventKind::Key;
  std::uint32_t line = 0;             // where it stands in the file, from 1
  std::uint64_t at = 0;               // key, timer: milliseconds since the recording began
  Keystroke keystroke;                // key
  std::uint32_t dayMilliseconds = 0;  // timer
  std::uint32_t battle = 0;           // turn: the battle of the recording, from 1
  std::uint32_t turn = 0;             // turn: the turn of the battle, from 1
  std::uint64_t pageHash = 0;         // turn
  bool operator==(const ReplayEvent&) const = default;
};

struct Replay {
  std::vector<ReplayEvent> events;
  bool ended = false;        // the file closes with its end line
  bool lastLineCut = false;  // its last line, cut in its writing, was left out
  std::uint64_t endAt = 0;   // the end line's time
};

// Parses a whole file's text. False, with a message naming the line, when
// the file cannot be played: not a replay file, an unknown version, a
// malformed line, a key the keyboard cannot produce, a time that goes back,
// an event after the end line, or more than kMaxFileBytes. In a file without
// its end line, a last line without its line break (a kill or a full disk
// cut it in its writing) is left out unread, and lastLineCut says so; every
// line that ends with its line break is checked as above.
bool ParseReplay(std::string_view text, Replay* replay, std::string* problem);

// Reads the file and parses it; refuses a file over kMaxFileBytes without
// reading it through, and at once anything but a regular file (a pipe, a
// device, a folder: opened without waiting, never read). The messages start
// with the path.
bool LoadReplay(const std::string& path, Replay* replay, std::string* problem);

// The lines as the writer writes them (without the line break).
std::string KeyLine(Keystroke keystroke, std::uint64_t at);
std::string TimerLine(std::uint32_t dayMilliseconds, std::uint64_t at);
std::string TurnLine(std::uint32_t battle, std::uint32_t turn, std::uint64_t pageHash);
std::string EndLine(std::uint64_t at);
// "terrivox-replay 1".
std::string FormatLine();
// "# recorded YYYY-MM-DD HH:MM:SS by terrivox VERSION", in local time.
std::string RecordedLine(std::time_t when, std::string_view programVersion);

// Writes a replay file as the game is played: each event a line as it comes,
// handed to the system at every turn line and at the end, so that a program
// that is killed leaves every turn played before. A failed write makes every
// later call do nothing; the writer says so once through failed().
class ReplayWriter {
 public:
  ReplayWriter() = default;
  ~ReplayWriter();
  ReplayWriter(const ReplayWriter&) = delete;
  ReplayWriter& operator=(const ReplayWriter&) = delete;

  // Opens the file as OpenToWriteAnew does (a new file, or a regular one
  // emptied; never a link, a pipe, a device or a folder) and writes the
  // format line and the recorded comment. False, with a message, when it
  // cannot; a file it made is then removed again.
  bool Open(const std::string& path, std::time_t when, std::string_view programVersion, std::string* problem);
  // The same with a file just made (CreateNewFile) at the path, whose
  // descriptor it takes.
  bool OpenNew(int descriptor, const std::string& path, std::time_t when, std::string_view programVersion,
               std::string* problem);
  bool open() const { return file_ != nullptr; }

  void Key(Keystroke keystroke, std::uint64_t at);
  void Timer(std::uint32_t dayMilliseconds, std::uint64_t at);
  // Flushes.
  void Turn(std::uint32_t battle, std::uint32_t turn, std::uint64_t pageHash);
  // Writes the end line and closes the file.
  void End(std::uint64_t at);
  // Closes the file without an end line (what a kill leaves).
  void Close();

  // The first failure's message, empty while every write has worked.
  const std::string& failed() const { return problem_; }

 private:
  bool Begin(int descriptor, const std::string& path, bool created, std::time_t when,
             std::string_view programVersion, std::string* problem);
  void Write(const std::string& line, bool flush);
  void Fail(int error);

  std::FILE* file_ = nullptr;
  std::string path_;
  std::string problem_;
};

}  // namespace terrivox::replay
