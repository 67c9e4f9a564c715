#include "replay/replay_session.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "display/key_tap.h"
#include "numbers/timer_tap.h"
#include "platform/platform.h"
#include "replay/page_hash.h"

namespace terrivox::replay {

namespace {

struct RecorderState {
  bool active = false;
  ReplayWriter writer;
  RecordingFailureReport report = nullptr;
  bool timesFromPlayback = false;
  std::uint32_t lastCounter = 0;  // the millisecond counter at the last reading
  std::uint64_t elapsed = 0;      // milliseconds since the recording began
};

struct PlayerState {
  bool active = false;
  Replay replay;
  PlaybackOptions options;
  std::size_t cursor = 0;                  // the next event of the file
  std::optional<ReplayEvent> pendingTurn;  // the turn line before the key handed out
  std::optional<ReplayEvent> typed;        // the key handed out and not yet read
  std::size_t played = 0;
  std::string parted;
  std::uint64_t lastAt = 0;  // the time of the last event supplied
  TurnStart lastTurn;
};

// One lock for both: the taps take it on the program thread, the drivers on
// theirs. Never held while the program waits.
std::mutex sessionLock;
RecorderState recorder;
PlayerState player;
TurnWatch watch;

std::string Line(std::uint32_t line) { return "line " + std::to_string(line); }

std::string TurnName(TurnStart start) {
  return "battle " + std::to_string(start.battle) + " turn " + std::to_string(start.turn);
}

// With the lock held: the playback stops following the file, saying where.
void Part(const std::string& why) {
  if (!player.parted.empty()) return;
  player.parted = player.lastTurn.battle == 0 ? why + " (before the first turn)"
                                              : why + " (after " + TurnName(player.lastTurn) + ")";
}

// With the lock held: the screens differ at a turn's start.
void PartAt(TurnStart start, std::uint32_t line, const std::string& how) {
  if (!player.parted.empty()) return;
  player.parted =
      "the screens part at " + TurnName(start) + " (" + Line(line) + ")" + (how.empty() ? "" : ": " + how);
}

std::uint64_t RecordingTime() {
  if (recorder.timesFromPlayback && player.active) return player.lastAt;
  const std::uint32_t now = ThePlatform().MillisecondCounter();
  recorder.elapsed += static_cast<std::uint32_t>(now - recorder.lastCounter);  // wraps with the counter
  recorder.lastCounter = now;
  return recorder.elapsed;
}

// With the lock held: a failed write ends the recording, said once.
void CheckWriter() {
  if (recorder.writer.failed().empty()) return;
  const std::string problem = recorder.writer.failed();
  recorder.writer.Close();
  recorder.active = false;
  if (recorder.report != nullptr) recorder.report(problem);
}

void PlayerKeyRead(Keystroke keystroke, const std::optional<TurnStart>& start, std::uint64_t pageHash) {
  if (!player.parted.empty()) return;
  if (!player.typed) {
    Part("the program read a key the file does not hold (" + std::to_string(keystroke.character) + " " +
         std::to_string(keystroke.scan) + ")");
    return;
  }
  const ReplayEvent typed = *player.typed;
  const std::optional<ReplayEvent> turn = player.pendingTurn;
  player.typed.reset();
  player.pendingTurn.reset();
  if (keystroke != typed.keystroke) {
    Part(Line(typed.line) + ": the program read the key " + std::to_string(keystroke.character) + " " +
         std::to_string(keystroke.scan) + " instead");
    return;
  }
  if (player.options.checkPages) {
    if (start && !turn) {
      PartAt(*start, typed.line, "the turn starts before the file's");
      return;
    }
    if (!start && turn) {
      PartAt({turn->battle, turn->turn}, turn->line, "the file's turn starts within a turn of the game");
      return;
    }
    if (start && turn) {
      if (turn->battle != start->battle || turn->turn != start->turn) {
        PartAt(*start, turn->line, "the file has " + TurnName({turn->battle, turn->turn}) + " there");
        return;
      }
      if (turn->pageHash != pageHash) {
        PartAt(*start, turn->line, "");
        return;
      }
      ++player.played;
    }
  }
  if (start) player.lastTurn = *start;
  ++player.played;
}

void OnKeyRead(Keystroke keystroke) {
  const std::lock_guard<std::mutex> guard(sessionLock);
  const std::optional<TurnStart> start = watch.KeyRead(CurrentGameMoment());
  const std::uint64_t pageHash = start ? VisiblePageHash() : 0;
  if (player.active) PlayerKeyRead(keystroke, start, pageHash);
  if (recorder.active) {
    if (start) recorder.writer.Turn(start->battle, start->turn, pageHash);
    recorder.writer.Key(keystroke, RecordingTime());
    CheckWriter();
  }
}

void OnTimerRead(std::uint32_t dayMilliseconds) {
  const std::lock_guard<std::mutex> guard(sessionLock);
  watch.TimerRead();
  if (recorder.active) {
    recorder.writer.Timer(dayMilliseconds, RecordingTime());
    CheckWriter();
  }
}

bool SupplyTimer(std::uint32_t* dayMilliseconds) {
  const std::lock_guard<std::mutex> guard(sessionLock);
  if (!player.active || !player.parted.empty()) return false;
  const std::vector<ReplayEvent>& events = player.replay.events;
  if (player.cursor >= events.size()) return false;  // past the file's end the clock answers
  const ReplayEvent& next = events[player.cursor];
  if (next.kind != EventKind::Timer || player.typed || player.pendingTurn) {
    Part("the program reads the timer where " + Line(next.line) + " holds " +
         (next.kind == EventKind::Key ? "a key" : "a turn line"));
    return false;
  }
  *dayMilliseconds = next.dayMilliseconds;
  player.lastAt = next.at;
  ++player.cursor;
  ++player.played;
  return true;
}

// Whether the playback's timer source is the one installed.
bool supplyingTimer = false;

// With the lock held: the taps follow whether anything is on. The timer
// source changes only with the playback: a recording's start or end leaves
// another source (a network game's) in place.
void UpdateTaps() {
  const bool on = recorder.active || player.active;
  InstallKeyReadTap(on ? OnKeyRead : nullptr);
  InstallTimerReadTap(on ? OnTimerRead : nullptr);
  if (player.active != supplyingTimer) {
    supplyingTimer = player.active;
    InstallTimerSource(player.active ? SupplyTimer : nullptr);
  }
}

// Starts tapping once the writer has opened its file (the session locked).
void BeginRecording(RecordingFailureReport report) {
  if (!player.active) watch = TurnWatch{};
  recorder.active = true;
  recorder.report = report;
  recorder.timesFromPlayback = player.active;
  recorder.lastCounter = ThePlatform().MillisecondCounter();
  recorder.elapsed = 0;
  UpdateTaps();
}

}  // namespace

bool StartRecording(const std::string& path, std::time_t when, std::string_view programVersion,
                    std::string* problem, RecordingFailureReport report) {
  const std::lock_guard<std::mutex> guard(sessionLock);
  if (!recorder.writer.Open(path, when, programVersion, problem)) return false;
  BeginRecording(report);
  return true;
}

bool StartRecordingNew(int descriptor, const std::string& path, std::time_t when, std::string_view programVersion,
                       std::string* problem, RecordingFailureReport report) {
  const std::lock_guard<std::mutex> guard(sessionLock);
  if (!recorder.writer.OpenNew(descriptor, path, when, programVersion, problem)) return false;
  BeginRecording(report);
  return true;
}

bool Recording() {
  const std::lock_guard<std::mutex> guard(sessionLock);
  return recorder.active;
}

void EndRecording() {
  const std::lock_guard<std::mutex> guard(sessionLock);
  if (!recorder.active) return;
  recorder.writer.End(RecordingTime());
  CheckWriter();
  recorder.active = false;
  UpdateTaps();
}

void EndRecordingAtExit(std::uint32_t waitMilliseconds) {
  // Tried rather than waited for with a timeout: a timed lock waits in
  // pthread_mutex_clocklock, which the thread sanitizer does not follow.
  std::unique_lock<std::mutex> guard(sessionLock, std::defer_lock);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
  while (!guard.try_lock()) {
    if (std::chrono::steady_clock::now() >= deadline) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!recorder.active) return;
  recorder.writer.End(RecordingTime());
  recorder.active = false;
  UpdateTaps();
}

void CutRecording() {
  const std::lock_guard<std::mutex> guard(sessionLock);
  recorder.writer.Close();
  recorder.active = false;
  UpdateTaps();
}

void StartPlayback(Replay replay, PlaybackOptions options) {
  const std::lock_guard<std::mutex> guard(sessionLock);
  player = PlayerState{};
  player.active = true;
  player.replay = std::move(replay);
  player.options = options;
  if (!recorder.active) watch = TurnWatch{};
  UpdateTaps();
}

bool PlayingBack() {
  const std::lock_guard<std::mutex> guard(sessionLock);
  return player.active;
}

bool NextPlaybackKey(Keystroke* keystroke, std::uint64_t* at) {
  const std::lock_guard<std::mutex> guard(sessionLock);
  if (!player.active || !player.parted.empty() || player.typed) return false;
  const std::vector<ReplayEvent>& events = player.replay.events;
  while (player.cursor < events.size() && events[player.cursor].kind == EventKind::Turn) {
    const ReplayEvent& turn = events[player.cursor++];
    if (!player.options.checkPages) {
      ++player.played;
      continue;
    }
    if (player.pendingTurn) {
      Part(Line(turn.line) + ": a second turn line before a key");
      return false;
    }
    player.pendingTurn = turn;
  }
  if (player.cursor == events.size()) {
    // A file cut off after a turn line: the program waits at that turn's
    // start, and its page can be checked while it waits.
    if (player.pendingTurn) {
      const ReplayEvent turn = *player.pendingTurn;
      player.pendingTurn.reset();
      const std::optional<TurnStart> start = watch.WouldStart(CurrentGameMoment());
      if (!start) {
        PartAt({turn.battle, turn.turn}, turn.line, "the file's turn starts within a turn of the game");
      } else if (start->battle != turn.battle || start->turn != turn.turn) {
        PartAt(*start, turn.line, "the file has " + TurnName({turn.battle, turn.turn}) + " there");
      } else if (turn.pageHash != VisiblePageHash()) {
        PartAt(*start, turn.line, "");
      } else {
        player.lastTurn = *start;
        ++player.played;
      }
    }
    return false;
  }
  const ReplayEvent& next = events[player.cursor];
  if (next.kind != EventKind::Key) {
    Part("the program waits for a key where " + Line(next.line) + " holds a timer reading");
    return false;
  }
  ++player.cursor;
  player.typed = next;
  player.lastAt = next.at;
  *keystroke = next.keystroke;
  *at = next.at;
  return true;
}

bool PlaybackKeyPending() {
  const std::lock_guard<std::mutex> guard(sessionLock);
  return player.typed.has_value();
}

PlaybackProgress Progress() {
  const std::lock_guard<std::mutex> guard(sessionLock);
  PlaybackProgress progress;
  progress.played = player.played;
  progress.total = player.replay.events.size();
  progress.fileEnded = player.replay.ended;
  progress.lastLineCut = player.replay.lastLineCut;
  progress.finished = player.parted.empty() && !player.typed && player.cursor == player.replay.events.size();
  progress.parted = player.parted;
  progress.lastTurn = player.lastTurn;
  return progress;
}

void StopPlayback() {
  const std::lock_guard<std::mutex> guard(sessionLock);
  player.active = false;
  UpdateTaps();
}

std::size_t PlayKeysAtHalts(const std::function<bool()>& resume) {
  std::size_t typed = 0;
  Keystroke keystroke;
  std::uint64_t at = 0;
  while (NextPlaybackKey(&keystroke, &at)) {
    TypeKeystroke(keystroke);
    ++typed;
    if (!resume()) break;
  }
  return typed;
}

}  // namespace terrivox::replay
