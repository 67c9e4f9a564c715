#pragma once
// PlayTone: the game's sound statement. A frequency in hertz (0 for a
// silence) and a duration in clock ticks of 1/18.2 s.

namespace terrivox {

void PlayTone(double frequency, double duration);

// The range test of PlayTone: frequency 0 or 37..32767, duration 0..65535.
// Raises error 5 and answers false outside it.
bool CheckToneArguments(double frequency, double duration);

}  // namespace terrivox
