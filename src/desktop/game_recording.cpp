/*
 * Records each game to a replay file and keeps the recordings folder trimmed. StartGameRecording
 * picks where it goes: nowhere for a playback, the --record path, or a new time-stamped name in
 * the recordings folder once RemoveOldRecordings has made room. RecordingsIn counts only names
 * that RecordingKey accepts and that are regular files of the effective user, sorted by stamp and
 * then by number. A non-empty path from StartGameRecording is the caller's cue to install
 * EndGameRecording for the process's end.
 */
#include "desktop/game_recording.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "desktop/user_folders.h"
#include "replay/replay_session.h"

namespace terrivox {

namespace {

constexpr char kExtension[] = ".replay";

// Says a failure to record, once, and the game goes on.
void SayRecordingFailure(const std::string& problem) {
  SayOnStandardError("terrivox: the game is not recorded: " + problem + " (the game goes on)");
}

// True only when all `count` characters from `from` are decimal digits, and false when the text is
// too short to hold them.
bool Digits(const std::string& text, std::size_t from, std::size_t count) {
  if (text.size() < from + count) return false;
  return std::all_of(text.begin() + static_cast<long>(from), text.begin() + static_cast<long>(from + count),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// A recording's name: its time stamp and its number in that second (1 for
// the first), or false for another file.
bool RecordingKey(const std::string& name, std::string* stamp, int* number) {
  // sizeof counts the terminating null, hence the minus one; 15 is the length of the
  // YYYYMMDD-HHMMSS stamp.
  const std::size_t extension = sizeof kExtension - 1;
  if (name.size() < 15 + extension || name.compare(name.size() - extension, extension, kExtension) != 0)
    return false;
  if (!Digits(name, 0, 8) || name[8] != '-' || !Digits(name, 9, 6)) return false;
  // What lies between stamp and extension: empty for the first recording of a second, else "-N"
  // with one or two digits, so "-2" gives number 2.
  const std::string middle = name.substr(15, name.size() - 15 - extension);
  *number = 1;
  if (!middle.empty()) {
    if (middle.size() < 2 || middle.size() > 3 || middle[0] != '-' || !Digits(middle, 1, middle.size() - 1)) {
      return false;
    }
    *number = std::stoi(middle.substr(1));
  }
  *stamp = name.substr(0, 15);
  return true;
}

}  // namespace

std::string RecordingsFolder(const std::string& stateFolder) {
  if (stateFolder.empty()) return {};
  return stateFolder + "/terrivox/replays";
}

std::string TimeStamp(std::time_t when) {
  std::tm local{};
  // Stays all zeros when localtime_r fails, so a name still has the stamp's shape.
  char text[32] = "00000000-000000";
  if (localtime_r(&when, &local) != nullptr) std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

std::vector<std::string> RecordingsIn(const std::string& folder) {
  struct Found {
    std::string stamp;
    int number;
    std::string name;
  };
  std::vector<Found> found;
  if (DIR* directory = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(directory)) {
      Found recording{{}, 0, entry->d_name};
      if (!RecordingKey(recording.name, &recording.stamp, &recording.number)) continue;
      struct stat status {};
      const std::string path = folder + "/" + recording.name;
      // Only a regular file of this user's is one this program made (a
      // link, a pipe, a folder or another's file of that name is left alone).
      if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != geteuid()) continue;
      found.push_back(std::move(recording));
    }
    closedir(directory);
  }
  // Stamps are fixed-width digits, so comparing them as strings orders them in time, and the
  // number then puts a plain name (1) before its "-2".
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.stamp != b.stamp ? a.stamp < b.stamp : a.number < b.number;
  });
  std::vector<std::string> names;
  for (Found& recording : found) names.push_back(std::move(recording.name));
  return names;
}

void RemoveOldRecordings(const std::string& folder, std::size_t keep) {
  const std::vector<std::string> names = RecordingsIn(folder);
  // Removes the first size-minus-keep names, the oldest: 22 names with keep 19 removes 3, and with
  // keep or fewer, none.
  for (std::size_t i = 0; i + keep < names.size(); ++i) std::remove((folder + "/" + names[i]).c_str());
}

std::string StartGameRecording(const Options& options, std::time_t now) {
  if (!options.replayPath.empty()) return {};
  std::string path = options.recordPath;
  std::string problem;
  bool started = false;
  if (!path.empty()) {
    started = replay::StartRecording(path, now, TERRIVOX_VERSION, &problem, SayRecordingFailure);
  } else if (const std::string folder = RecordingsFolder(StateFolder()); MakeFolders(folder, 0700, &problem)) {
    // Room for this one among the kept.
    RemoveOldRecordings(folder, kKeptRecordings - 1);
    const int descriptor = CreateFreeFile(folder, TimeStamp(now), kExtension, &path, &problem);
    started = descriptor >= 0 &&
              replay::StartRecordingNew(descriptor, path, now, TERRIVOX_VERSION, &problem, SayRecordingFailure);
  }
  // Each failure lands here, so the problem is said once, and the empty answer keeps the caller
  // from installing EndGameRecording.
  if (!started) {
    SayRecordingFailure(problem);
    return {};
  }
  return path;
}

void EndGameRecording() { replay::EndRecordingAtExit(200); }

}  // namespace terrivox
