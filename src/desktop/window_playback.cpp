#include "desktop/window_playback.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "desktop/user_folders.h"
#include "display/key_queue.h"
#include "display/key_tap.h"
#include "display/typed_keys.h"
#include "frame/run_state.h"
#include "replay/replay_session.h"

namespace terrivox {

namespace {

using Clock = std::chrono::steady_clock;

// Every key of the person that reaches the gate ends the program.
bool EndOnPersonKey(KeyCode) {
  RequestEnd();
  return false;
}

// Sleeps in short slices until `ready` or the shutdown; false for the shutdown.
template <typename Ready>
bool WaitUntil(Ready ready) {
  while (!ready()) {
    if (StopProgramSet()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void Type(double speed) {
  Clock::time_point lastTyped = Clock::now();
  std::uint64_t lastAt = 0;
  for (;;) {
    // The game waits for its next key: what it read before (the timer
    // among it) has been read.
    if (!WaitUntil([] { return AwaitsKey(KeyWaitCount()) && !KeystrokeQueued(); })) return;
    Keystroke keystroke;
    std::uint64_t at = 0;
    if (!replay::NextPlaybackKey(&keystroke, &at)) break;
    const auto delay = std::chrono::microseconds(
        static_cast<std::int64_t>(std::llround(static_cast<double>(at - std::min(at, lastAt)) * 1000 / speed)));
    const Clock::time_point due = lastTyped + delay;
    if (!WaitUntil([due] { return Clock::now() >= due; })) return;
    lastTyped = Clock::now();
    lastAt = at;
    TypeKeystroke(keystroke);
    // Read before the next is handed out.
    if (!WaitUntil([] { return !replay::PlaybackKeyPending(); })) return;
  }
  const replay::PlaybackProgress progress = replay::Progress();
  if (!progress.parted.empty())
    SayOnStandardError("terrivox: the recording parts from the game: " + progress.parted);
}

}  // namespace

void StartWindowPlayback(replay::Replay replay, double speed) {
  InstallPersonKeyGate(EndOnPersonKey);
  replay::StartPlayback(std::move(replay));
  std::thread(Type, speed).detach();
}

}  // namespace terrivox
