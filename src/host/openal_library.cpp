#include "host/openal_library.h"

namespace terrivox {

const AudioLibrary& OpenAlLibrary() {
  static const AudioLibrary library{
      alcOpenDevice,     alcCreateContext, alcMakeContextCurrent, alListener3f,
      alListenerfv,      alDistanceModel,  alGenSources,          alGenBuffers,
      alGetSourcei,      alSourceUnqueueBuffers, alBufferData,    alSourceQueueBuffers,
      alSourcePlay,      alDeleteSources,  alDeleteBuffers,       alcCloseDevice,
  };
  return library;
}

}  // namespace terrivox
