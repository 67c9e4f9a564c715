#include "sound/audio_stream.h"

#include <atomic>
#include <string>

#include "frame/machine_record.h"
#include "frame/runtime_errors.h"
#include "platform/platform.h"
#include "sound/audio_library.h"

namespace terrivox {

namespace {

// Written by StartAudio before the other threads start, read by StopAudio.
struct AudioStreamState {
  std::atomic<AudioDevice*> device{nullptr};
  std::atomic<AudioContext*> context{nullptr};
  std::atomic<bool> started{false};
  // Written by StartAudio and then by the feeder alone.
  std::atomic<bool> mixing{false};
};
MachineRecord<AudioStreamState> streamRecord;
constexpr std::atomic<AudioDevice*>& device = streamRecord->device;
constexpr std::atomic<AudioContext*>& context = streamRecord->context;
constexpr std::atomic<bool>& started = streamRecord->started;
constexpr std::atomic<bool>& mixing = streamRecord->mixing;

constexpr int kExitNoAudioDevice = 111;
constexpr int kExitNoAudioContext = 222;

// Set once at start-up; the atomic pointer keeps a late reader clean.
std::string programCommandText = "terrivox";
std::atomic<const std::string*> programCommand{&programCommandText};

// The reason, then how to play without sound (appended: GCC 12 warns
// falsely on a character string put before a std::string).
std::string WithAdvice(std::string reason) {
  return reason.append("; to play without sound: ")
      .append(*programCommand.load(std::memory_order_acquire))
      .append(" --no-sound");
}

}  // namespace

void SetProgramCommand(std::string_view command) {
  static std::string given;
  given = command.empty() ? "terrivox" : std::string(command);
  programCommand.store(&given, std::memory_order_release);
}

std::string NoAudioDeviceReason() { return WithAdvice("no audio device could be opened"); }
std::string NoAudioContextReason() { return WithAdvice("the audio device gave no audio context"); }

void StartAudio() {
  if (started.load(std::memory_order_acquire)) return;
  const AudioLibrary& library = TheAudioLibrary();
  AudioDevice* opened = library.OpenDevice(nullptr);
  if (opened == nullptr) EndStartup(kExitNoAudioDevice, NoAudioDeviceReason());
  device.store(opened, std::memory_order_release);
  AudioContext* created = library.CreateContext(opened, nullptr);
  if (created == nullptr) EndStartup(kExitNoAudioContext, NoAudioContextReason());
  context.store(created, std::memory_order_release);
  library.MakeContextCurrent(created);

  library.Listener3f(kAudioPosition, 0, 0, 0);
  library.Listener3f(kAudioVelocity, 0, 0, 0);
  // Looking along -Z with +Y up (the forward vector alone cannot be given
  // through the three-value call).
  const float orientation[6] = {0, 0, -1, 0, 1, 0};
  library.Listenerfv(kAudioOrientation, orientation);
  library.DistanceModel(kAudioLinearDistanceClamped);
  // Nothing to play yet: the feeder's first pass pauses the device (off the
  // start-up's way: a pause waits for the mixer's current period).
  mixing.store(true, std::memory_order_relaxed);
  started.store(true, std::memory_order_release);
}

bool AudioDeviceCanPause() {
  const AudioLibrary& library = TheAudioLibrary();
  return library.PauseDevice != nullptr && library.ResumeDevice != nullptr;
}

void PauseAudioDevice() {
  AudioDevice* opened = device.load(std::memory_order_acquire);
  if (opened == nullptr || !mixing.load(std::memory_order_relaxed) || !AudioDeviceCanPause()) return;
  if (TheAudioLibrary().PauseDevice(opened)) mixing.store(false, std::memory_order_relaxed);
}

void ResumeAudioDevice() {
  AudioDevice* opened = device.load(std::memory_order_acquire);
  if (opened == nullptr || mixing.load(std::memory_order_relaxed) || !AudioDeviceCanPause()) return;
  if (TheAudioLibrary().ResumeDevice(opened)) mixing.store(true, std::memory_order_relaxed);
}

bool AudioDeviceMixing() { return mixing.load(std::memory_order_relaxed); }

SoundHandle CreateSoundQueue() {
  const SoundHandle handle = ReserveSoundObject();
  if (handle == 0) {
    RaiseError(kIllegalFunctionCall);
    return 0;
  }
  SoundQueue& queue = *SoundObject(handle);
  queue.fillBlock = new SampleBlock;
  queue.ring = std::make_unique<SampleBlock*[]>(kRingCapacity + 1);
  const AudioLibrary& library = TheAudioLibrary();
  library.GenSources(1, &queue.source);
  library.GenBuffers(kPlaybackBuffers, queue.buffers);
  PublishSoundObject(handle, kSampleQueueKind);
  return handle;
}

void StopAudio() {
  AudioDevice* opened = device.exchange(nullptr, std::memory_order_acq_rel);
  if (opened != nullptr) TheAudioLibrary().CloseDevice(opened);
  started.store(false, std::memory_order_release);
  mixing.store(false, std::memory_order_relaxed);
  // The blocks still queued are cut off with the device: give back their
  // memory. Nothing adds frames any more (the program thread has parked).
  ResetSoundTable();
}

bool AudioStarted() { return started.load(std::memory_order_acquire); }

}  // namespace terrivox
