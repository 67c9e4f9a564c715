#pragma once
// The time of day the timer reads, for a layer above the game that records a
// game or plays one back. TimerSeconds takes its milliseconds since midnight
// from here: from the installed source when there is one and it answers (a
// recording played back supplies the time of day it read then), else from
// the day clock. Each reading is told to the installed tap, on the thread
// that reads the timer (the program thread), in order with the keys read.
//
// Nothing is installed by default; the cost is then two atomic loads per
// reading of the timer (the game reads it once a battle).

#include <cstdint>

namespace terrivox {

// Sets *dayMilliseconds (0 to 86,399,999) and answers true, or answers false
// to let the day clock answer.
using TimerSource = bool (*)(std::uint32_t* dayMilliseconds);
using TimerReadTap = void (*)(std::uint32_t dayMilliseconds);

// nullptr removes either.
void InstallTimerSource(TimerSource source);
void InstallTimerReadTap(TimerReadTap tap);

// The timer's reading of the time of day.
std::uint32_t TimerDayMilliseconds();

}  // namespace terrivox
