#include "desktop/window_playback.h"

#include <chrono>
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
    const Clock::time_point due = KeyDue(lastTyped, at - std::min(at, lastAt), speed);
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

Clock::time_point KeyDue(Clock::time_point last, std::uint64_t gapMilliseconds, double speed) {
  const std::chrono::duration<double> wait(static_cast<double>(gapMilliseconds) / 1000 / speed);
  // Also a speed that is no number waits the longest.
  const Clock::duration held =
      wait < kLongestKeyWait ? std::chrono::round<Clock::duration>(wait) : kLongestKeyWait;
  if (last.time_since_epoch() > Clock::duration::zero() && held > Clock::time_point::max() - last) {
    return Clock::time_point::max();
  }
  return last + held;
}

void StartWindowPlayback(replay::Replay replay, double speed) {
  InstallPersonKeyGate(EndOnPersonKey);
  replay::StartPlayback(std::move(replay));
  std::thread(Type, speed).detach();
}

}  // namespace terrivox
