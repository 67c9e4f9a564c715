// Console operations of replay files: Replay plays a recorded game on the
// headless machine to its end, ReplayStatus says how far it went, Record
// and EndRecord make a recording of the game the console plays, and
// RehashReplay makes a recording's turn lines anew (after a change of the
// game's screens that is meant).

#include <cstdio>
#include <algorithm>
#include <ctime>
#include <fstream>
#include <sstream>

#include "console.h"
#include "headless/headless_machine.h"
#include "platform/thread_unwind.h"
#include "replay/replay_file.h"
#include "replay/replay_session.h"

#ifndef TERRIVOX_VERSION
#define TERRIVOX_VERSION "unknown"
#endif

namespace terrivox::console {

namespace {

replay::Replay LoadOrRefuse(std::string_view name, const std::string& path) {
  replay::Replay replay;
  std::string problem;
  if (!replay::LoadReplay(path, &replay, &problem)) throw UsageError{std::string(name) + ": " + problem};
  return replay;
}

// Starts the game and plays the file's keys at its key waits, to the last;
// answers the game's last halt.
Halt PlayToTheEnd() {
  Halt halt = StartConsoleGame();
  if (halt != Halt::AwaitingKey) return halt;
  HeadlessMachine& machine = ConsoleMachine();
  replay::PlayKeysAtHalts([&] {
    halt = machine.ResumeUntilHalt();
    return halt == Halt::AwaitingKey;
  });
  return halt;
}

void DoReplay(const Line& line, std::string&) {
  RequireNoGame("Replay");
  replay::Replay replay = LoadOrRefuse("Replay", line.Word(0));
  replay::StartPlayback(std::move(replay));
  FollowGameHalt(PlayToTheEnd(), "Replay");
}

std::string Status(const replay::PlaybackProgress& progress) {
  std::string text = "events played: " + std::to_string(progress.played) + " of " + std::to_string(progress.total);
  if (!progress.parted.empty()) return text + "; stopped: " + progress.parted + "\n";
  if (!progress.finished) return text + "; not played to its end\n";
  if (progress.fileEnded) return text + "; the file ended cleanly\n";
  return text + "; the file ends without its end line (cut off" +
         (progress.lastLineCut ? ", its last line cut in the middle and left out)\n" : ")\n");
}

void DoReplayStatus(const Line&, std::string& output) {
  if (!replay::PlayingBack()) throw UsageError{"ReplayStatus: no replay has been played (play one with Replay)"};
  output = Status(replay::Progress());
}

void DoRecord(const Line& line, std::string&) {
  RequireNoGame("Record");
  std::string problem;
  if (!replay::StartRecording(line.Word(0), std::time(nullptr), TERRIVOX_VERSION, &problem)) {
    throw UsageError{"Record: " + problem};
  }
}

void DoEndRecord(const Line&, std::string&) {
  if (!replay::Recording()) throw UsageError{"EndRecord: no recording is being made"};
  replay::EndRecording();
}

// The turn lines of a file, as "battle B turn T" → hash.
std::vector<replay::ReplayEvent> Turns(const replay::Replay& replay) {
  std::vector<replay::ReplayEvent> turns;
  for (const replay::ReplayEvent& event : replay.events) {
    if (event.kind == replay::EventKind::Turn) turns.push_back(event);
  }
  return turns;
}

std::string Hex(std::uint64_t hash) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// The file's comment lines, which a new hashing keeps.
std::vector<std::string> Comments(const std::string& path) {
  std::vector<std::string> comments;
  std::ifstream file(path);
  std::string text;
  while (std::getline(file, text)) {
    if (!text.empty() && text[0] == '#') comments.push_back(text);
  }
  return comments;
}

void DoRehashReplay(const Line& line, std::string& output) {
  RequireNoGame("RehashReplay");
  const std::string path = line.Word(0);
  const replay::Replay old = LoadOrRefuse("RehashReplay", path);
  const std::string fresh = path + ".new";
  replay::StartPlayback(old, {.checkPages = false});
  std::string problem;
  if (!replay::StartRecording(fresh, std::time(nullptr), TERRIVOX_VERSION, &problem)) {
    replay::StopPlayback();
    throw UsageError{"RehashReplay: " + problem};
  }
  const Halt halt = PlayToTheEnd();
  const replay::PlaybackProgress progress = replay::Progress();
  if (old.ended) {
    replay::EndRecording();
  } else {
    replay::CutRecording();
  }
  replay::Replay made;
  if (!progress.finished || !replay::LoadReplay(fresh, &made, &problem)) {
    std::remove(fresh.c_str());
    throw UsageError{"RehashReplay: " + path +
                     " did not play to its end: " + (progress.parted.empty() ? problem : progress.parted)};
  }
  // The new file: the old comments, the events as played now with the turn
  // lines of this program, the end line as before.
  std::ostringstream text;
  text << replay::FormatLine() << "\n";
  for (const std::string& comment : Comments(path)) text << comment << "\n";
  std::ifstream madeFile(fresh);
  std::string madeLine;
  std::getline(madeFile, madeLine);  // its format line
  while (std::getline(madeFile, madeLine)) {
    if (madeLine.empty() || madeLine[0] == '#' || madeLine.rfind("end ", 0) == 0) continue;
    text << madeLine << "\n";
  }
  if (old.ended) text << replay::EndLine(old.endAt) << "\n";
  madeFile.close();
  {
    std::ofstream out(fresh, std::ios::trunc);
    out << text.str();
    if (!out.flush()) throw UsageError{"RehashReplay: cannot write " + fresh};
  }
  if (std::rename(fresh.c_str(), path.c_str()) != 0) throw UsageError{"RehashReplay: cannot replace " + path};

  const std::vector<replay::ReplayEvent> before = Turns(old);
  const std::vector<replay::ReplayEvent> after = Turns(made);
  std::size_t changed = 0;
  for (std::size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
    const bool had = i < before.size(), has = i < after.size();
    const replay::ReplayEvent& turn = has ? after[i] : before[i];
    const std::string name = "battle " + std::to_string(turn.battle) + " turn " + std::to_string(turn.turn);
    if (had && has && before[i].battle == after[i].battle && before[i].turn == after[i].turn &&
        before[i].pageHash == after[i].pageHash) {
      continue;
    }
    ++changed;
    if (had && has) {
      output += name + ": " + Hex(before[i].pageHash) + " -> " + Hex(after[i].pageHash) + "\n";
    } else {
      output += name + (has ? ": new " + Hex(turn.pageHash) : ": gone") + "\n";
    }
  }
  output +=
      path + ": " + std::to_string(changed) + " of " + std::to_string(after.size()) + " turn hashes changed\n";
  FollowGameHalt(halt, "RehashReplay");
}

}  // namespace

void RegisterReplayCommands(CommandTable& table) {
  Register(table, {"Replay", "FILE", DoReplay});
  Register(table, {"ReplayStatus", "", DoReplayStatus});
  Register(table, {"Record", "FILE", DoRecord});
  Register(table, {"EndRecord", "", DoEndRecord});
  Register(table, {"RehashReplay", "FILE", DoRehashReplay});
}

}  // namespace terrivox::console
