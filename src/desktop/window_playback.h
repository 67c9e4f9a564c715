#pragma once
// --replay: a recording played back in the window at its recorded pace (or
// --replay-speed times faster). A typist thread types each recorded key
// when its time has come and the game waits for a key with the queue empty;
// the timer reads the recorded time of day. The person's keys do nothing
// but Pause, Alt+Enter and the close (the machine's own keys, and F12's
// picture); any other key ends the program (status 0), during the playback
// and after it, when the window shows the recording's last screen.

#include <chrono>
#include <cstdint>

#include "replay/replay_file.h"

namespace terrivox {

// The longest the typist waits for a key: a gap between two recorded keys
// may be up to replay::kMaxTime (about 35 years) and the slowest speed is
// 0.1, which the clock's count cannot hold; so long is as good as never.
inline constexpr std::chrono::steady_clock::duration kLongestKeyWait = std::chrono::hours(24 * 365 * 100);

// When a key is due that was recorded `gapMilliseconds` after the one typed
// at `last`, played `speed` times as fast: the wait is worked out in
// floating point, held to kLongestKeyWait, and the sum saturates at the
// clock's end, so that no gap or speed makes it wrap round to the past.
std::chrono::steady_clock::time_point KeyDue(std::chrono::steady_clock::time_point last,
                                             std::uint64_t gapMilliseconds, double speed);

// After the runtime is prepared and before its threads start.
void StartWindowPlayback(replay::Replay replay, double speed);

}  // namespace terrivox
