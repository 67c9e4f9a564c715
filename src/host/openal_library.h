#pragma once
// The audio library table filled with the OpenAL Soft entry points.

#include "sound/audio_library.h"

namespace terrivox {

const AudioLibrary& OpenAlLibrary();

// Makes the library play to its silent output (OpenAL Soft's null driver)
// instead of the sound card: the tones keep their time, nobody hears them.
// Before the first call into the library, which reads its drivers once.
void ChooseSilentAudioOutput();

}  // namespace terrivox
