#pragma once
// The desktop program records every game it plays: to the file --record
// names, else to the recordings folder ($XDG_STATE_HOME/terrivox/replays,
// by default ~/.local/state/terrivox/replays) under a name of the date and
// time it began, keeping the last kKeptRecordings there (the oldest go
// first). A new file there is created exclusively (a name that is taken is
// skipped, never written through); --record FILE makes FILE or empties the
// regular file there, and refuses a link, a pipe, a device or a folder. A
// recording that cannot start leaves no file. The file is written as the game is played (flushed at every turn),
// so a close or a kill keeps every turn played. A failure to write never
// stops the game: it is said once on standard error.

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

#include "desktop/options.h"

namespace terrivox {

inline constexpr std::size_t kKeptRecordings = 20;

// STATE/terrivox/replays.
std::string RecordingsFolder(const std::string& stateFolder);
// "YYYYMMDD-HHMMSS" in local time: the stem of a recording's or a
// picture's name.
std::string TimeStamp(std::time_t when);

// The recordings in the folder, oldest first: the files named
// YYYYMMDD-HHMMSS.replay, or with -N before the extension for a second one
// of that second, that are regular files of this user's. Other files (a
// link or a pipe of such a name too) are not recordings.
std::vector<std::string> RecordingsIn(const std::string& folder);
// Removes the oldest recordings until at most `keep` are left.
void RemoveOldRecordings(const std::string& folder, std::size_t keep);

// Starts recording the game as the options say (nothing for a playback).
// Answers the file's path, empty when nothing is recorded.
std::string StartGameRecording(const Options& options, std::time_t now);
// Writes the end line and closes the file: the process ends.
void EndGameRecording();

}  // namespace terrivox
