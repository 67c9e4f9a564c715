#pragma once
// The calls the audio stream makes into the audio library, as one table of
// entry points. The desktop program installs the real OpenAL Soft entry
// points (openal_library.h); the headless machine installs a recording
// stand-in (recording_audio_library.h). The feeder is the same code for
// both: it only ever calls through the table in force.

#include <AL/al.h>
#include <AL/alc.h>

namespace terrivox {

struct AudioLibrary {
  ALCdevice* (*OpenDevice)(const ALCchar* deviceName);
  ALCcontext* (*CreateContext)(ALCdevice* device, const ALCint* attributes);
  ALCboolean (*MakeContextCurrent)(ALCcontext* context);
  void (*Listener3f)(ALenum parameter, ALfloat x, ALfloat y, ALfloat z);
  void (*Listenerfv)(ALenum parameter, const ALfloat* values);
  void (*DistanceModel)(ALenum model);
  void (*GenSources)(ALsizei count, ALuint* sources);
  void (*GenBuffers)(ALsizei count, ALuint* buffers);
  void (*GetSourcei)(ALuint source, ALenum parameter, ALint* value);
  void (*SourceUnqueueBuffers)(ALuint source, ALsizei count, ALuint* buffers);
  void (*BufferData)(ALuint buffer, ALenum format, const ALvoid* data, ALsizei size, ALsizei frequency);
  void (*SourceQueueBuffers)(ALuint source, ALsizei count, const ALuint* buffers);
  void (*SourcePlay)(ALuint source);
  void (*DeleteSources)(ALsizei count, const ALuint* sources);
  void (*DeleteBuffers)(ALsizei count, const ALuint* buffers);
  ALCboolean (*CloseDevice)(ALCdevice* device);
};

// The library in force; installed by the start-up before StartAudio.
const AudioLibrary& TheAudioLibrary();
void InstallAudioLibrary(const AudioLibrary* library);

}  // namespace terrivox
