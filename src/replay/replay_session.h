#pragma once
// Recording and playing back a game through the machine's inputs.
//
// A recording taps the keys ReadKeys reads and the time of day the timer
// reads, and writes each as a line of a replay file, with a turn line (the
// hash of the visible page) before the first key of every turn. A playback
// supplies the timer from the file and hands out the file's keys one at a
// time, for the driver to type while the program waits for a key with the
// queue empty; it checks every key read against the file and every turn
// start against the file's page hash, and stops at the first difference.
//
// Both act on the program only through the machine's inputs. One recording
// and one playback at most at a time (a playback that records anew is how
// the hashes of a recording are made again). The taps run on the program
// thread; the rest may be called from any thread.

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "display/key_translation.h"
#include "replay/replay_file.h"
#include "replay/turn_watch.h"

namespace terrivox::replay {

// --- Recording ---

// Told once, on the thread that wrote, when a write fails; the recording
// then stops and the game goes on.
using RecordingFailureReport = void (*)(const std::string& problem);

// Opens the file and starts tapping the machine's inputs. The time of each
// event is the platform's millisecond counter since this call, unless the
// recording takes its times from the playback (see StartPlayback). False,
// with a message, when the file cannot be written.
bool StartRecording(const std::string& path, std::time_t when, std::string_view programVersion,
                    std::string* problem, RecordingFailureReport report = nullptr);
// The same into a file just made at the path (CreateNewFile), whose
// descriptor it takes; the file is removed again when it cannot start.
bool StartRecordingNew(int descriptor, const std::string& path, std::time_t when, std::string_view programVersion,
                       std::string* problem, RecordingFailureReport report = nullptr);
bool Recording();
// Writes the end line and closes the file.
void EndRecording();
// The same as the process ends, from any thread: gives up (leaving the file
// as a kill would, every finished turn kept) when the recording stays busy
// for longer than the wait, rather than hold up the end.
void EndRecordingAtExit(std::uint32_t waitMilliseconds);
// Closes the file without an end line, as a program killed leaves it.
void CutRecording();

// --- Playback ---

struct PlaybackOptions {
  // Compare each turn start with the file's turn lines (false: ignore them,
  // to make them anew with a recording).
  bool checkPages = true;
};

struct PlaybackProgress {
  std::size_t played = 0;    // events played: keys read, timer readings supplied, turns checked
  std::size_t total = 0;     // events in the file
  bool fileEnded = false;    // the file closes with its end line
  bool lastLineCut = false;  // the file's last line was cut in its writing and left out
  bool finished = false;     // every event is played
  std::string parted;        // why the playback stopped early, empty while it follows the file
  TurnStart lastTurn;        // the last turn start reached
};

// Starts supplying the timer from the file and checking the keys read. A
// recording started after this takes its times from the file's.
void StartPlayback(Replay replay, PlaybackOptions options = {});
bool PlayingBack();
// The key to type now: the program waits for a key with the queue empty.
// False when the file has no further key, or the program has left it.
bool NextPlaybackKey(Keystroke* keystroke, std::uint64_t* at);
// Whether a key handed out has not yet been read.
bool PlaybackKeyPending();
PlaybackProgress Progress();
void StopPlayback();

// Plays the file's keys on a machine whose program thread halts at each of
// its key waits (the headless machine): while `resume` says that the program
// waits for a key again, types the next key and lets the program run. Call
// it with the program at a key wait; `resume` lets it read the key and run
// to its next key wait (true), or to its end (false). Answers how many keys
// it typed.
std::size_t PlayKeysAtHalts(const std::function<bool()>& resume);

}  // namespace terrivox::replay
