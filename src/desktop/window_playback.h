#pragma once
// --replay: a recording played back in the window at its recorded pace (or
// --replay-speed times faster). A typist thread types each recorded key
// when its time has come and the game waits for a key with the queue empty;
// the timer reads the recorded time of day. The person's keys do nothing
// but Pause, Alt+Enter and the close (the machine's own keys, and F12's
// picture); any other key ends the program (status 0), during the playback
// and after it, when the window shows the recording's last screen.

#include "replay/replay_file.h"

namespace terrivox {

// After the runtime is prepared and before its threads start.
void StartWindowPlayback(replay::Replay replay, double speed);

}  // namespace terrivox
