#pragma once
// The game's tones: PlayTone with the frequency in hertz (0 for a silent
// pause) and the length in clock ticks of 1/18.2 s.

#include "sound/play_tone.h"

namespace terrivox::game {

inline void Tone(double frequency, double ticks) { PlayTone(frequency, ticks); }

}  // namespace terrivox::game
