#include "host/openal_library.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace terrivox {

static_assert(std::is_same_v<ALuint, AudioName> && std::is_same_v<ALenum, AudioEnum>);
static_assert(kAudioPosition == AL_POSITION && kAudioVelocity == AL_VELOCITY &&
              kAudioOrientation == AL_ORIENTATION && kAudioSourceState == AL_SOURCE_STATE &&
              kAudioInitial == AL_INITIAL && kAudioPlaying == AL_PLAYING && kAudioStopped == AL_STOPPED &&
              kAudioBuffersQueued == AL_BUFFERS_QUEUED && kAudioBuffersProcessed == AL_BUFFERS_PROCESSED &&
              kAudioFormatStereo16 == AL_FORMAT_STEREO16 &&
              kAudioLinearDistanceClamped == AL_LINEAR_DISTANCE_CLAMPED);

namespace {

// The device and context travel through the machine as opaque pointers.
ALCdevice* Device(AudioDevice* device) { return reinterpret_cast<ALCdevice*>(device); }
ALCcontext* Context(AudioContext* context) { return reinterpret_cast<ALCcontext*>(context); }

// The device probe, with standard error sent to /dev/null: without a sound
// card the sound system's libraries write a page of their findings there
// while they look for a device, and the program's own line (audio_stream.h)
// says what matters. Called once at start-up, before the runtime's threads
// start; the window library, starting meanwhile on a thread of its own,
// reports its own failure later, in its turn, so none of the program's
// lines is lost.
AudioDevice* OpenDevice(const char* deviceName) {
  std::fflush(stderr);
  const int terminal = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const bool quiet = terminal >= 0 && nowhere >= 0 && dup2(nowhere, STDERR_FILENO) >= 0;
  ALCdevice* device = alcOpenDevice(deviceName);
  if (quiet) {
    std::fflush(stderr);
    dup2(terminal, STDERR_FILENO);
  }
  if (nowhere >= 0) close(nowhere);
  if (terminal >= 0) close(terminal);
  return reinterpret_cast<AudioDevice*>(device);
}
AudioContext* CreateContext(AudioDevice* device, const int* attributes) {
  return reinterpret_cast<AudioContext*>(alcCreateContext(Device(device), attributes));
}
bool MakeContextCurrent(AudioContext* context) { return alcMakeContextCurrent(Context(context)) == ALC_TRUE; }
bool CloseDevice(AudioDevice* device) { return alcCloseDevice(Device(device)) == ALC_TRUE; }

// alcDevicePauseSOFT or alcDeviceResumeSOFT, where the device has them.
using DeviceCall = void (*)(ALCdevice*);
DeviceCall PauseExtensionCall(ALCdevice* device, const char* name) {
  if (alcIsExtensionPresent(device, "ALC_SOFT_pause_device") != ALC_TRUE) return nullptr;
  void* address = alcGetProcAddress(device, name);
  DeviceCall call = nullptr;
  static_assert(sizeof call == sizeof address);
  std::memcpy(&call, &address, sizeof call);
  return call;
}

bool PauseDevice(AudioDevice* device) {
  const DeviceCall pause = PauseExtensionCall(Device(device), "alcDevicePauseSOFT");
  if (pause != nullptr) pause(Device(device));
  return pause != nullptr;
}

bool ResumeDevice(AudioDevice* device) {
  const DeviceCall resume = PauseExtensionCall(Device(device), "alcDeviceResumeSOFT");
  if (resume != nullptr) resume(Device(device));
  return resume != nullptr;
}

}  // namespace

const AudioLibrary& OpenAlLibrary() {
  static const AudioLibrary library{
      OpenDevice,      CreateContext,        MakeContextCurrent, alListener3f,    alListenerfv,
      alDistanceModel, alGenSources,         alGenBuffers,       alGetSourcei,    alSourceUnqueueBuffers,
      alBufferData,    alSourceQueueBuffers, alSourcePlay,       alDeleteSources, alDeleteBuffers,
      CloseDevice,     PauseDevice,          ResumeDevice,
  };
  return library;
}

void ChooseSilentAudioOutput() { setenv("ALSOFT_DRIVERS", "null", 1); }

}  // namespace terrivox
