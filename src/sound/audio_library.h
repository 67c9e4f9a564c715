#pragma once
// The calls the audio stream makes into the audio library, as one table of
// entry points in the shape of the OpenAL 1.1 calls, with plain types. The
// desktop program installs the real OpenAL Soft entry points
// (host/openal_library.h); the headless machine installs a recording
// stand-in (headless/recording_audio_library.h). The feeder is the same code
// for both: it only ever calls through the table in force.

#include <cstdint>

namespace terrivox {

// A buffer's or a source's name.
using AudioName = std::uint32_t;
// A parameter, state or format number, with the values OpenAL 1.1 gives them.
using AudioEnum = int;
// The device and context, known to the library alone.
struct AudioDevice;
struct AudioContext;

constexpr AudioEnum kAudioPosition = 0x1004;
constexpr AudioEnum kAudioVelocity = 0x1006;
constexpr AudioEnum kAudioOrientation = 0x100F;
constexpr AudioEnum kAudioSourceState = 0x1010;
constexpr AudioEnum kAudioInitial = 0x1011;
constexpr AudioEnum kAudioPlaying = 0x1012;
constexpr AudioEnum kAudioStopped = 0x1014;
constexpr AudioEnum kAudioBuffersQueued = 0x1015;
constexpr AudioEnum kAudioBuffersProcessed = 0x1016;
constexpr AudioEnum kAudioFormatStereo16 = 0x1103;
constexpr AudioEnum kAudioLinearDistanceClamped = 0xD004;

struct AudioLibrary {
  AudioDevice* (*OpenDevice)(const char* deviceName);
  AudioContext* (*CreateContext)(AudioDevice* device, const int* attributes);
  bool (*MakeContextCurrent)(AudioContext* context);
  void (*Listener3f)(AudioEnum parameter, float x, float y, float z);
  void (*Listenerfv)(AudioEnum parameter, const float* values);
  void (*DistanceModel)(AudioEnum model);
  void (*GenSources)(int count, AudioName* sources);
  void (*GenBuffers)(int count, AudioName* buffers);
  void (*GetSourcei)(AudioName source, AudioEnum parameter, int* value);
  void (*SourceUnqueueBuffers)(AudioName source, int count, AudioName* buffers);
  void (*BufferData)(AudioName buffer, AudioEnum format, const void* data, int size, int frequency);
  void (*SourceQueueBuffers)(AudioName source, int count, const AudioName* buffers);
  void (*SourcePlay)(AudioName source);
  void (*DeleteSources)(int count, const AudioName* sources);
  void (*DeleteBuffers)(int count, const AudioName* buffers);
  bool (*CloseDevice)(AudioDevice* device);
  // Stop and restart the device's mixing (OpenAL Soft's ALC_SOFT_pause_device);
  // false when the device cannot. Null in a library without them.
  bool (*PauseDevice)(AudioDevice* device) = nullptr;
  bool (*ResumeDevice)(AudioDevice* device) = nullptr;
  // Told of every tone the program plays, before it is synthesised
  // (frequency in hertz, 0 for a silence; duration in clock ticks): the
  // recording stand-in keeps them for the tests; null for a library that
  // only plays the samples.
  void (*NoteTone)(double frequency, double ticks) = nullptr;
};

// The library in force; installed before PrepareRuntime, by RuntimeMain or
// the headless machine.
const AudioLibrary& TheAudioLibrary();
void InstallAudioLibrary(const AudioLibrary* library);

}  // namespace terrivox
