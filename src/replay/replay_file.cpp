#include "replay/replay_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cinttypes>
#include <cstring>

#include "display/key_tap.h"
#include "replay/save_file.h"

namespace terrivox::replay {

namespace {

// Splits a line at single spaces; false when it has more than `capacity`
// fields, or an empty one (two spaces, a leading or trailing space).
template <std::size_t N>
bool SplitFields(std::string_view line, std::array<std::string_view, N>* fields, std::size_t* count) {
  *count = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t space = line.find(' ', start);
    // When no space follows, substr(start, npos) takes the rest of the line. Otherwise the length
    // is space - start, so "key 52 5 150" gives four fields, and "a  b" gives an empty field at
    // the second space and returns false.
    const std::string_view field = line.substr(start, space == std::string_view::npos ? space : space - start);
    // The count is checked before storing, so a fifth field on a four-field array returns false
    // instead of writing past the array.
    if (field.empty() || *count == N) return false;
    (*fields)[(*count)++] = field;
    if (space == std::string_view::npos) return true;
    start = space + 1;
  }
}

// A decimal number of at most 15 digits (no sign, no spaces) not above max.
bool Number(std::string_view field, std::uint64_t max, std::uint64_t* value) {
  // At most 15 digits keep the result below 10^15, so result * 10 never overflows the uint64
  // before the check against max. Leading zeros are accepted: "0150" reads as 150.
  if (field.empty() || field.size() > 15) return false;
  std::uint64_t result = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return false;
    result = result * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (result > max) return false;
  *value = result;
  return true;
}

// Exactly 16 hexadecimal digits, small letters.
bool Hash(std::string_view field, std::uint64_t* value) {
  if (field.size() != 16) return false;
  std::uint64_t result = 0;
  for (char c : field) {
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else {
      return false;
    }
    // Each digit shifts in four bits, so 16 digits fill exactly 64 bits. Capital letters fall to
    // the return above and are refused.
    result = result << 4 | digit;
  }
  *value = result;
  return true;
}

std::string LineProblem(std::uint32_t line, std::string_view what) {
  return "line " + std::to_string(line) + ": " + std::string(what);
}

// Reads the format line: false with a message when it is not one this
// program plays.
bool CheckFormatLine(std::string_view line, std::string* problem) {
  const std::string_view prefix = kFormatName;
  // The prefix must be followed by a space, so a bare "terrivox-replay" or "terrivox-replayx 1" is
  // refused here.
  if (line.substr(0, prefix.size()) != prefix || line.size() == prefix.size() || line[prefix.size()] != ' ') {
    *problem = LineProblem(1, "not a replay file (it must begin with \"" + std::string(prefix) + " 1\")");
    return false;
  }
  std::uint64_t version = 0;
  // Anything after the version, even a second field, fails Number because a space is not a digit.
  if (!Number(line.substr(prefix.size() + 1), kMaxCount, &version)) {
    *problem = LineProblem(1, "the format version is not a number");
    return false;
  }
  if (version != kFormatVersion) {
    *problem =
        LineProblem(1, "format version " + std::to_string(version) + " is unknown (this program plays version " +
                           std::to_string(kFormatVersion) + ")");
    return false;
  }
  return true;
}

// Parses an event line into *event; false with a message naming the line.
bool ParseEvent(std::string_view text, std::uint32_t line, ReplayEvent* event, bool* isEnd, std::string* problem) {
  std::array<std::string_view, 4> fields;
  std::size_t count = 0;
  // Four fields is the most any event has, so a longer line fails here with the generic message
  // rather than the event's own.
  if (!SplitFields(text, &fields, &count)) {
    *problem = LineProblem(line, "malformed (fields are separated by single spaces)");
    return false;
  }
  const std::string_view name = fields[0];
  event->line = line;
  *isEnd = false;
  // The lambda returns false, so each check below can return malformed(...) directly.
  auto malformed = [&](std::string_view how) {
    *problem = LineProblem(line, "malformed " + std::string(name) + " line (" + std::string(how) + ")");
    return false;
  };
  std::uint64_t a = 0, b = 0, c = 0;
  if (name == "key") {
    if (count != 4) return malformed("key CHARACTER SCAN AT");
    if (!Number(fields[1], 255, &a) || !Number(fields[2], 255, &b)) {
      return malformed("the character and scan code are numbers 0 to 255");
    }
    if (!Number(fields[3], kMaxTime, &c)) return malformed("AT is a time in milliseconds");
    event->kind = EventKind::Key;
    event->keystroke = {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b)};
    event->at = c;
    // The key is stored before this check, but the false return means the caller drops the event.
    if (!KeyboardCanProduce(event->keystroke)) {
      *problem =
          LineProblem(line, "the keyboard cannot produce the key " + std::to_string(a) + " " + std::to_string(b));
      return false;
    }
    return true;
  }
  if (name == "timer") {
    if (count != 3) return malformed("timer MILLISECONDS AT");
    // kMillisecondsPerDay - 1 is 86399999, the last millisecond before midnight.
    if (!Number(fields[1], kMillisecondsPerDay - 1, &a)) {
      return malformed("the time of day is 0 to 86399999 milliseconds");
    }
    if (!Number(fields[2], kMaxTime, &c)) return malformed("AT is a time in milliseconds");
    event->kind = EventKind::Timer;
    event->dayMilliseconds = static_cast<std::uint32_t>(a);
    event->at = c;
    return true;
  }
  if (name == "turn") {
    if (count != 4) return malformed("turn BATTLE TURN HASH");
    // Zero is refused after the range check, since battles and turns count from 1.
    if (!Number(fields[1], kMaxCount, &a) || !Number(fields[2], kMaxCount, &b) || a == 0 || b == 0) {
      return malformed("the battle and the turn count from 1");
    }
    if (!Hash(fields[3], &c)) return malformed("the hash is 16 hexadecimal digits");
    event->kind = EventKind::Turn;
    event->battle = static_cast<std::uint32_t>(a);
    event->turn = static_cast<std::uint32_t>(b);
    event->pageHash = c;
    return true;
  }
  if (name == "end") {
    // Only at is set, and kind stays at its default; the caller tells an end line apart by isEnd.
    if (count != 2 || !Number(fields[1], kMaxTime, &c)) return malformed("end AT");
    event->at = c;
    *isEnd = true;
    return true;
  }
  *problem = LineProblem(line, "unknown event \"" + std::string(name.substr(0, 32)) + "\"");
  return false;
}

}  // namespace

namespace {

bool ParseInto(std::string_view text, Replay* replay, std::string* problem) {
  // The size is checked before any line is read, so ParseReplay refuses oversized text on its own,
  // not only through LoadReplay.
  if (text.size() > kMaxFileBytes) {
    *problem = "the file is over 16 MiB";
    return false;
  }
  std::uint32_t line = 0;
  std::uint64_t lastAt = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    ++line;
    const std::size_t newline = text.find('\n', start);
    // A last line without its line break, in a file without its end line, is
    // one a kill or a full disk cut in its writing (the writer ends every line
    // it writes): what it says may be only part of it ("key 52 5 15" of "key
    // 52 5 150"), so it is left out unread. The format line is checked
    // wherever it stops.
    if (newline == std::string_view::npos && line > 1 && !replay->ended) {
      replay->lastLineCut = true;
      break;
    }
    std::string_view content =
        text.substr(start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
    start = newline == std::string_view::npos ? text.size() : newline + 1;
    // A carriage return before the line break is dropped, so a file saved with CRLF line breaks
    // reads the same.
    if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
    if (content.size() > kMaxLineBytes) {
      *problem = LineProblem(line, "malformed (longer than " + std::to_string(kMaxLineBytes) + " bytes)");
      return false;
    }
    if (content.find('\0') != std::string_view::npos) {
      *problem = LineProblem(line, "malformed (a zero byte)");
      return false;
    }
    if (line == 1) {
      if (!CheckFormatLine(content, problem)) return false;
      continue;
    }
    // Comments and blank lines are skipped before the ended check, so they may follow the end
    // line; events may not.
    if (content.empty() || content[0] == '#') continue;
    if (replay->ended) {
      *problem = LineProblem(line, "an event after the end line");
      return false;
    }
    ReplayEvent event;
    bool isEnd = false;
    if (!ParseEvent(content, line, &event, &isEnd, problem)) return false;
    // Turn lines carry no time, so only key, timer and end lines enter the order check. Equal
    // times pass; "key 54 7 3011" followed by "timer 36000000 2210" fails with "2210 after 3011".
    if (event.kind != EventKind::Turn || isEnd) {
      if (event.at < lastAt) {
        *problem = LineProblem(
            line, "the time goes back (" + std::to_string(event.at) + " after " + std::to_string(lastAt) + ")");
        return false;
      }
      lastAt = event.at;
    }
    if (isEnd) {
      replay->ended = true;
      replay->endAt = event.at;
      continue;
    }
    replay->events.push_back(event);
  }
  if (line == 0) {
    *problem = LineProblem(1, "not a replay file (the file is empty)");
    return false;
  }
  return true;
}

}  // namespace

bool ParseReplay(std::string_view text, Replay* replay, std::string* problem) {
  // A refused file leaves nothing behind.
  Replay parsed;
  *replay = Replay{};
  if (!ParseInto(text, &parsed, problem)) return false;
  *replay = std::move(parsed);
  return true;
}

bool LoadReplay(const std::string& path, Replay* replay, std::string* problem) {
  // Opened without waiting (a pipe with no writer, a device) and refused at
  // once unless it is a regular file: a pipe or a device could keep the
  // reader waiting, or feed it, for ever.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    *problem = path + ": " + std::strerror(errno);
    return false;
  }
  // status starts zeroed, so when fstat fails st_mode is 0 and the message below falls through to
  // strerror.
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    // errno is saved before close, which could change it.
    const int error = errno;
    ::close(descriptor);
    *problem = path + ": " +
               (S_ISDIR(status.st_mode) ? std::string("a folder, not a recording")
                : status.st_mode != 0   ? std::string("not a regular file (a pipe, a device or a socket)")
                                        : std::string(std::strerror(error)));
    return false;
  }
  std::string text;
  std::array<char, 65536> buffer;
  bool tooLarge = false;
  int error = 0;
  while (true) {
    const ssize_t got = ::read(descriptor, buffer.data(), buffer.size());
    if (got < 0) {
      // A read cut short by a signal is simply retried.
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    if (got == 0) break;
    // Reading stops as soon as the text would pass kMaxFileBytes, so a larger file is never read
    // through. A file of exactly kMaxFileBytes is accepted.
    if (text.size() + static_cast<std::size_t>(got) > kMaxFileBytes) {
      tooLarge = true;
      break;
    }
    text.append(buffer.data(), static_cast<std::size_t>(got));
  }
  ::close(descriptor);
  if (error != 0) {
    *problem = path + ": " + std::strerror(error);
    return false;
  }
  if (tooLarge) {
    *problem = path + ": the file is over 16 MiB";
    return false;
  }
  // ParseReplay's message names only the line, so the path is put in front of it here.
  if (!ParseReplay(text, replay, problem)) {
    *problem = path + ": " + *problem;
    return false;
  }
  return true;
}

// This is the same name and version CheckFormatLine expects, so a written file reads back.
std::string FormatLine() { return std::string(kFormatName) + " " + std::to_string(kFormatVersion); }

std::string RecordedLine(std::time_t when, std::string_view programVersion) {
  std::tm local{};
  // "unknown time" stays in the stamp when localtime_r fails. The 32 bytes fit the 19-character
  // stamp.
  char stamp[32] = "unknown time";
  if (localtime_r(&when, &local) != nullptr) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  return "# recorded " + std::string(stamp) + " by terrivox " + std::string(programVersion);
}

std::string KeyLine(Keystroke keystroke, std::uint64_t at) {
  return "key " + std::to_string(keystroke.character) + " " + std::to_string(keystroke.scan) + " " +
         std::to_string(at);
}

std::string TimerLine(std::uint32_t dayMilliseconds, std::uint64_t at) {
  return "timer " + std::to_string(dayMilliseconds) + " " + std::to_string(at);
}

std::string TurnLine(std::uint32_t battle, std::uint32_t turn, std::uint64_t pageHash) {
  char hash[17];
  // %016 PRIx64 pads to 16 small hexadecimal digits, exactly what Hash accepts: 0xabc is written
  // "0000000000000abc".
  std::snprintf(hash, sizeof hash, "%016" PRIx64, pageHash);
  return "turn " + std::to_string(battle) + " " + std::to_string(turn) + " " + hash;
}

std::string EndLine(std::uint64_t at) { return "end " + std::to_string(at); }

// --- ReplayWriter ---

ReplayWriter::~ReplayWriter() { Close(); }

bool ReplayWriter::Open(const std::string& path, std::time_t when, std::string_view programVersion,
                        std::string* problem) {
  // Any earlier file is closed first, so one writer can record several times.
  Close();
  bool created = false;
  // created says whether OpenToWriteAnew made the file, so that on failure Begin removes only a
  // file it made.
  const int descriptor = OpenToWriteAnew(path, &created, problem);
  if (descriptor < 0) return false;
  return Begin(descriptor, path, created, when, programVersion, problem);
}

bool ReplayWriter::OpenNew(int descriptor, const std::string& path, std::time_t when,
                           std::string_view programVersion, std::string* problem) {
  Close();
  return Begin(descriptor, path, true, when, programVersion, problem);
}

bool ReplayWriter::Begin(int descriptor, const std::string& path, bool created, std::time_t when,
                         std::string_view programVersion, std::string* problem) {
  // Clearing problem_ keeps a previous recording's failure from muting this one.
  problem_.clear();
  path_ = path;
  // Once fdopen succeeds the stream owns the descriptor and fclose closes it. On failure it is
  // closed here by hand.
  file_ = fdopen(descriptor, "w");
  if (file_ == nullptr) {
    Fail(errno);
    ::close(descriptor);
  } else {
    Write(FormatLine(), false);
    // The recorded line is flushed, so both header lines reach the system before Open reports
    // success.
    Write(RecordedLine(when, programVersion), true);
  }
  if (!problem_.empty()) {
    *problem = problem_;
    // Close does not overwrite problem_, which is already set, so the first message is the one
    // reported.
    Close();
    // A recording that cannot start leaves no empty file behind.
    if (created) ::unlink(path.c_str());
    return false;
  }
  return true;
}

void ReplayWriter::Write(const std::string& line, bool flush) {
  // Once a write has failed, later lines are dropped so problem_ keeps the first failure's
  // message.
  if (file_ == nullptr || !problem_.empty()) return;
  // errno is zeroed so a failure that sets no errno is reported as EIO.
  errno = 0;
  if (std::fputs(line.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF ||
      (flush && std::fflush(file_) != 0)) {
    Fail(errno != 0 ? errno : EIO);
  }
}

void ReplayWriter::Fail(int error) { problem_ = "cannot write " + path_ + ": " + std::strerror(error); }

// Key and timer lines are not flushed; they reach the system with the next turn or end line, or
// when the stdio buffer fills.
void ReplayWriter::Key(Keystroke keystroke, std::uint64_t at) { Write(KeyLine(keystroke, at), false); }

void ReplayWriter::Timer(std::uint32_t dayMilliseconds, std::uint64_t at) {
  Write(TimerLine(dayMilliseconds, at), false);
}

void ReplayWriter::Turn(std::uint32_t battle, std::uint32_t turn, std::uint64_t pageHash) {
  Write(TurnLine(battle, turn, pageHash), true);
}

void ReplayWriter::End(std::uint64_t at) {
  Write(EndLine(at), true);
  Close();
}

void ReplayWriter::Close() {
  if (file_ == nullptr) return;
  errno = 0;
  // fclose writes out any buffered lines, so a failure to write them is recorded here unless an
  // earlier failure already was.
  if (std::fclose(file_) != 0 && problem_.empty()) Fail(errno != 0 ? errno : EIO);
  // The stream is unusable after fclose, whatever its result, so file_ is cleared either way.
  file_ = nullptr;
}

}  // namespace terrivox::replay
