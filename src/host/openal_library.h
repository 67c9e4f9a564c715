#pragma once
// The audio library table filled with the OpenAL Soft entry points.

#include "sound/audio_library.h"

namespace terrivox {

const AudioLibrary& OpenAlLibrary();

}  // namespace terrivox
