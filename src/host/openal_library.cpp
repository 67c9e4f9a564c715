#include "host/openal_library.h"

#include <AL/al.h>
#include <AL/alc.h>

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

AudioDevice* OpenDevice(const char* deviceName) { return reinterpret_cast<AudioDevice*>(alcOpenDevice(deviceName)); }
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
      OpenDevice,    CreateContext,   MakeContextCurrent, alListener3f,
      alListenerfv,  alDistanceModel, alGenSources,       alGenBuffers,
      alGetSourcei,  alSourceUnqueueBuffers, alBufferData, alSourceQueueBuffers,
      alSourcePlay,  alDeleteSources, alDeleteBuffers,    CloseDevice,
      PauseDevice,   ResumeDevice,
  };
  return library;
}

}  // namespace terrivox
