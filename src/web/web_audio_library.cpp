/*
 * Stands in for the audio library on the web page: the device, context and listener calls do
 * nothing and report success, names come from a counter, and the buffer and queue calls go to
 * Module.terrivoxAudio in the page. Every source call ignores the source's name, so all sources
 * share the page's one queue. WebAudioLibrary gathers these functions into the table the program
 * installs.
 */
#include "web/web_audio_library.h"

#include <emscripten.h>

namespace terrivox::web {

namespace {

// One source, its queue of blocks in the page: Module.terrivoxAudio.
EM_JS(void, AudioStore, (unsigned buffer, const void* data, int size, int frequency), {
  Module.terrivoxAudio.store(buffer, HEAP16.slice(data >> 1, (data + size) >> 1), frequency);
});
EM_JS(void, AudioQueue, (unsigned buffer), { Module.terrivoxAudio.queue(buffer); });
EM_JS(int, AudioProcessed, (), { return Module.terrivoxAudio.processed(); });
EM_JS(int, AudioQueued, (), { return Module.terrivoxAudio.queued(); });
EM_JS(int, AudioPlaying, (), { return Module.terrivoxAudio.playing() ? 1 : 0; });
EM_JS(unsigned, AudioUnqueue, (), { return Module.terrivoxAudio.unqueue(); });
EM_JS(void, AudioPlay, (), { Module.terrivoxAudio.play(); });

// One counter for both sources and buffers, starting at 1: no name is ever 0, and a source and a
// buffer never share a name.
AudioName nextName = 1;

// Returns the non-null address 1, so a check against null succeeds. The device and context keep no
// state here.
AudioDevice* OpenDevice(const char*) { return reinterpret_cast<AudioDevice*>(1); }
AudioContext* CreateContext(AudioDevice*, const int*) { return reinterpret_cast<AudioContext*>(1); }
bool MakeContextCurrent(AudioContext*) { return true; }
void Listener3f(AudioEnum, float, float, float) {}
void Listenerfv(AudioEnum, const float*) {}
void DistanceModel(AudioEnum) {}
void GenNames(int count, AudioName* names) {
  for (int i = 0; i < count; ++i) names[i] = nextName++;
}
// The page knows only playing or stopped, so any other state reads as stopped. An unknown
// parameter gives 0.
void GetSourcei(AudioName, AudioEnum parameter, int* value) {
  switch (parameter) {
    case kAudioBuffersProcessed: *value = AudioProcessed(); break;
    case kAudioBuffersQueued: *value = AudioQueued(); break;
    case kAudioSourceState: *value = AudioPlaying() != 0 ? kAudioPlaying : kAudioStopped; break;
    default: *value = 0;
  }
}
// Takes the names the page hands back, in the order it returns them.
void SourceUnqueueBuffers(AudioName, int count, AudioName* buffers) {
  for (int i = 0; i < count; ++i) buffers[i] = AudioUnqueue();
}
// The page copies the samples (OpenAL's buffers are copies too).
void BufferData(AudioName buffer, AudioEnum, const void* data, int size, int frequency) {
  AudioStore(buffer, data, size, frequency);
}
void SourceQueueBuffers(AudioName, int count, const AudioName* buffers) {
  for (int i = 0; i < count; ++i) AudioQueue(buffers[i]);
}
void SourcePlay(AudioName) { AudioPlay(); }
// Names are never reused, so there is nothing to free.
void DeleteNames(int, const AudioName*) {}
bool CloseDevice(AudioDevice*) { return true; }

}  // namespace

// Built once on the first call, so every caller gets the same table. The source and buffer entries
// share GenNames and DeleteNames.
const AudioLibrary& WebAudioLibrary() {
  static const AudioLibrary library{
      .OpenDevice = OpenDevice,
      .CreateContext = CreateContext,
      .MakeContextCurrent = MakeContextCurrent,
      .Listener3f = Listener3f,
      .Listenerfv = Listenerfv,
      .DistanceModel = DistanceModel,
      .GenSources = GenNames,
      .GenBuffers = GenNames,
      .GetSourcei = GetSourcei,
      .SourceUnqueueBuffers = SourceUnqueueBuffers,
      .BufferData = BufferData,
      .SourceQueueBuffers = SourceQueueBuffers,
      .SourcePlay = SourcePlay,
      .DeleteSources = DeleteNames,
      .DeleteBuffers = DeleteNames,
      .CloseDevice = CloseDevice,
  };
  return library;
}

}  // namespace terrivox::web
