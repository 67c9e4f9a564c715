/*
 * Fills the audio library's function table with plain functions that act on one Recorder instead
 * of a device. Each library call starts with Record, which logs the call's name and hands back the
 * held lock, so the call's whole effect runs under that one mutex. Sources and buffers take names
 * from one counter. Buffers advance only when PlayRecordedBuffers plays them, and
 * PlayOutRecordedQueues alternates feeding and that playback until nothing plays.
 */
#include "headless/recording_audio_library.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

#include "frame/machine_record.h"
#include "sound/audio_feeder.h"
#include "sound/audio_stream.h"

namespace terrivox {

namespace {

// Queueing and unqueueing keep queue at exactly view.queued names in queue order, so
// PlayRecordedBuffers finds the next unplayed buffer at queue[view.processed].
struct Source {
  RecordedSource view;
  std::deque<AudioName> queue;       // the first view.processed entries have played
  std::deque<HandedBlock> handed;    // the last kKeptHandedBlocks
  std::vector<std::int16_t> played;  // up to twice kKeptPlayedFrames frames
  std::uint64_t droppedFrames = 0;   // played frames no longer in `played`
};

// A buffer's contents as last loaded by alBufferData; a newly generated buffer has no samples.
struct Buffer {
  AudioEnum format = 0;
  int frequency = 0;
  std::vector<std::int16_t> samples;
};

// nextName is shared by sources and buffers, so a source and a buffer never get the same name; it
// starts at 1 and only counts up, so 0 is never handed out and deleted names are not reused.
struct Recorder {
  std::mutex lock;
  std::deque<const char*> calls;  // the last kKeptAudioCalls
  std::vector<std::string> errors;
  std::map<AudioName, Source> sources;
  std::map<AudioName, Buffer> buffers;
  AudioName nextName = 1;
  bool failDeviceOpen = false;
  bool failContextCreation = false;
  std::deque<RecordedTone> tones;  // the last kKeptTones
  std::function<void(const RecordedTone&)> toneWatcher;
};

MachineRecord<Recorder> recorderRecord;

Recorder& TheRecorder() { return *recorderRecord; }

// Opaque device and context handles: only their addresses are used.
char deviceToken;
char contextToken;

// Returns the held lock, so the calling function's whole body, log entry included, runs under it.
// Names are kept as bare pointers, and only string literals are passed. Past kKeptAudioCalls
// entries, the oldest is dropped after each push.
std::unique_lock<std::mutex> Record(const char* call) {
  Recorder& recorder = TheRecorder();
  std::unique_lock<std::mutex> guard(recorder.lock);
  recorder.calls.push_back(call);
  if (recorder.calls.size() > kKeptAudioCalls) recorder.calls.pop_front();
  return guard;
}

// Like FindSource and BufferQueuedAnywhere, this takes no lock: it runs inside a library call
// whose Record guard already holds it.
void Fail(const std::string& problem) { TheRecorder().errors.push_back(problem); }

Source* FindSource(AudioName name, const char* call) {
  auto found = TheRecorder().sources.find(name);
  if (found != TheRecorder().sources.end()) return &found->second;
  Fail(std::string(call) + ": no source " + std::to_string(name));
  return nullptr;
}

bool BufferQueuedAnywhere(AudioName name) {
  for (auto& [sourceName, source] : TheRecorder().sources) {
    if (std::find(source.queue.begin(), source.queue.end(), name) != source.queue.end()) return true;
  }
  return false;
}

AudioDevice* OpenDevice(const char*) {
  auto guard = Record("alcOpenDevice");
  if (TheRecorder().failDeviceOpen) return nullptr;
  return reinterpret_cast<AudioDevice*>(&deviceToken);
}

AudioContext* CreateContext(AudioDevice*, const int*) {
  auto guard = Record("alcCreateContext");
  if (TheRecorder().failContextCreation) return nullptr;
  return reinterpret_cast<AudioContext*>(&contextToken);
}

bool MakeContextCurrent(AudioContext*) {
  auto guard = Record("alcMakeContextCurrent");
  return true;
}

void Listener3f(AudioEnum, float, float, float) { auto guard = Record("alListener3f"); }
void Listenerfv(AudioEnum, const float*) { auto guard = Record("alListenerfv"); }
void DistanceModel(AudioEnum) { auto guard = Record("alDistanceModel"); }

// Each new source starts in the initial state with an empty queue. Example: GenSources(2) and then
// GenBuffers(1) give sources 1 and 2 and buffer 3.
void GenSources(int count, AudioName* names) {
  auto guard = Record("alGenSources");
  for (int i = 0; i < count; ++i) {
    names[i] = TheRecorder().nextName++;
    TheRecorder().sources[names[i]] = Source{};
  }
}

void GenBuffers(int count, AudioName* names) {
  auto guard = Record("alGenBuffers");
  for (int i = 0; i < count; ++i) {
    names[i] = TheRecorder().nextName++;
    TheRecorder().buffers[names[i]] = Buffer{};
  }
}

void GetSourcei(AudioName name, AudioEnum parameter, int* value) {
  auto guard = Record("alGetSourcei");
  Source* source = FindSource(name, "alGetSourcei");
  if (source == nullptr) return;
  switch (parameter) {
    case kAudioBuffersProcessed: *value = source->view.processed; break;
    case kAudioBuffersQueued: *value = source->view.queued; break;
    case kAudioSourceState: *value = source->view.state; break;
    default: Fail("alGetSourcei: unexpected parameter " + std::to_string(parameter));
  }
}

// Only played buffers come off, from the front, and asking for more than have played unqueues
// none. Example: queued 3, processed 2, count 2 gives the first two names and leaves queued 1,
// processed 0.
void SourceUnqueueBuffers(AudioName name, int count, AudioName* names) {
  auto guard = Record("alSourceUnqueueBuffers");
  Source* source = FindSource(name, "alSourceUnqueueBuffers");
  if (source == nullptr) return;
  if (count > source->view.processed) {
    Fail("alSourceUnqueueBuffers: " + std::to_string(count) + " asked, " + std::to_string(source->view.processed) +
         " played");
    return;
  }
  for (int i = 0; i < count; ++i) {
    names[i] = source->queue.front();
    source->queue.pop_front();
  }
  source->view.processed -= count;
  source->view.queued -= count;
}

// size is in bytes and is halved into 16-bit samples, so an odd last byte is dropped; format is
// stored but does not change how the data is read.
void BufferData(AudioName name, AudioEnum format, const void* data, int size, int frequency) {
  auto guard = Record("alBufferData");
  auto found = TheRecorder().buffers.find(name);
  if (found == TheRecorder().buffers.end()) {
    Fail("alBufferData: no buffer " + std::to_string(name));
    return;
  }
  if (BufferQueuedAnywhere(name)) {
    Fail("alBufferData: buffer " + std::to_string(name) + " is queued");
    return;
  }
  const auto* samples = static_cast<const std::int16_t*>(data);
  found->second = Buffer{format, frequency, std::vector<std::int16_t>(samples, samples + size / 2)};
}

// An unknown buffer name records an error and is skipped, and the rest still queue. The handed
// record copies the samples now, so reloading the buffer later leaves the record as it was handed.
void SourceQueueBuffers(AudioName name, int count, const AudioName* names) {
  auto guard = Record("alSourceQueueBuffers");
  Source* source = FindSource(name, "alSourceQueueBuffers");
  if (source == nullptr) return;
  for (int i = 0; i < count; ++i) {
    auto found = TheRecorder().buffers.find(names[i]);
    if (found == TheRecorder().buffers.end()) {
      Fail("alSourceQueueBuffers: no buffer " + std::to_string(names[i]));
      continue;
    }
    source->queue.push_back(names[i]);
    ++source->view.queued;
    source->handed.push_back({names[i], found->second.format, found->second.frequency, found->second.samples});
    if (source->handed.size() > kKeptHandedBlocks) source->handed.pop_front();
  }
}

void SourcePlay(AudioName name) {
  auto guard = Record("alSourcePlay");
  Source* source = FindSource(name, "alSourcePlay");
  if (source == nullptr) return;
  ++source->view.playCalls;
  if (source->view.state == kAudioPlaying) return;
  // A stopped source starts again from the head of its queue.
  source->view.processed = 0;
  // An empty queue leaves the source stopped, so PlayRecordedBuffers never reads from an empty
  // queue.
  source->view.state = source->queue.empty() ? kAudioStopped : kAudioPlaying;
}

// An unknown name records an error, and the other names are still deleted.
void DeleteSources(int count, const AudioName* names) {
  auto guard = Record("alDeleteSources");
  for (int i = 0; i < count; ++i) {
    if (TheRecorder().sources.erase(names[i]) == 0) Fail("alDeleteSources: no source " + std::to_string(names[i]));
  }
}

void DeleteBuffers(int count, const AudioName* names) {
  auto guard = Record("alDeleteBuffers");
  for (int i = 0; i < count; ++i) {
    if (TheRecorder().buffers.erase(names[i]) == 0) Fail("alDeleteBuffers: no buffer " + std::to_string(names[i]));
  }
}

bool CloseDevice(AudioDevice*) {
  auto guard = Record("alcCloseDevice");
  return true;
}

// Not a library call: kept apart from the calls.
void NoteTone(double frequency, double ticks) {
  Recorder& recorder = TheRecorder();
  const RecordedTone tone{frequency, ticks};
  std::function<void(const RecordedTone&)> watcher;
  {
    std::lock_guard<std::mutex> guard(recorder.lock);
    if (recorder.tones.size() == kKeptTones) recorder.tones.pop_front();
    recorder.tones.push_back(tone);
    watcher = recorder.toneWatcher;
  }
  if (watcher) watcher(tone);
}

}  // namespace

const AudioLibrary& RecordingAudioLibrary() {
  // Aggregate initialisation fills AudioLibrary's members in declaration order, so these entries
  // must stay in that order; the table is built once, on the first call.
  static const AudioLibrary library{
      OpenDevice, CreateContext, MakeContextCurrent, Listener3f,           Listenerfv, DistanceModel,
      GenSources, GenBuffers,    GetSourcei,         SourceUnqueueBuffers, BufferData, SourceQueueBuffers,
      SourcePlay, DeleteSources, DeleteBuffers,      CloseDevice,          nullptr,
      nullptr,  // no pause: nothing mixes
      NoteTone,
  };
  return library;
}

void ResetRecordedAudio() { recorderRecord.Reset(); }

std::vector<RecordedTone> RecordedTones() {
  Recorder& recorder = TheRecorder();
  std::lock_guard<std::mutex> guard(recorder.lock);
  return {recorder.tones.begin(), recorder.tones.end()};
}

std::vector<RecordedTone> TakeRecordedTones() {
  Recorder& recorder = TheRecorder();
  std::lock_guard<std::mutex> guard(recorder.lock);
  // Copying and clearing happen under one lock, so a tone played in between is neither lost nor
  // returned twice.
  std::vector<RecordedTone> taken(recorder.tones.begin(), recorder.tones.end());
  recorder.tones.clear();
  return taken;
}

void WatchRecordedTones(std::function<void(const RecordedTone&)> watcher) {
  Recorder& recorder = TheRecorder();
  std::lock_guard<std::mutex> guard(recorder.lock);
  recorder.toneWatcher = std::move(watcher);
}

void FailRecordedAudioStart(bool deviceOpen, bool contextCreation) {
  Recorder& recorder = TheRecorder();
  std::lock_guard<std::mutex> guard(recorder.lock);
  recorder.failDeviceOpen = deviceOpen;
  recorder.failContextCreation = contextCreation;
}

std::vector<std::string> RecordedAudioCalls() {
  Recorder& recorder = TheRecorder();
  std::lock_guard<std::mutex> guard(recorder.lock);
  return {recorder.calls.begin(), recorder.calls.end()};
}

std::vector<std::string> RecordedAudioErrors() {
  Recorder& recorder = TheRecorder();
  std::lock_guard<std::mutex> guard(recorder.lock);
  return recorder.errors;
}

RecordedSource RecordedSourceState(AudioName name) {
  Recorder& recorder = TheRecorder();
  std::lock_guard<std::mutex> guard(recorder.lock);
  auto found = recorder.sources.find(name);
  return found == recorder.sources.end() ? RecordedSource{} : found->second.view;
}

std::vector<HandedBlock> RecordedHandedBlocks(AudioName name) {
  Recorder& recorder = TheRecorder();
  std::lock_guard<std::mutex> guard(recorder.lock);
  auto found = recorder.sources.find(name);
  if (found == recorder.sources.end()) return {};
  return {found->second.handed.begin(), found->second.handed.end()};
}

// Copies each buffer's samples from queue[processed] onward onto the played record until count are
// played or the source stops. Example: queued 3, processed 1, count 5 plays two buffers, stops the
// source and answers 2.
int PlayRecordedBuffers(AudioName name, int count) {
  Recorder& recorder = TheRecorder();
  std::lock_guard<std::mutex> guard(recorder.lock);
  auto found = recorder.sources.find(name);
  if (found == recorder.sources.end()) return 0;
  Source& source = found->second;
  int played = 0;
  while (played < count && source.view.state == kAudioPlaying) {
    const AudioName buffer = source.queue[static_cast<std::size_t>(source.view.processed)];
    const std::vector<std::int16_t>& samples = recorder.buffers[buffer].samples;
    source.played.insert(source.played.end(), samples.begin(), samples.end());
    // Trimming only past twice the kept amount lets one erase serve many blocks. With
    // kKeptPlayedFrames at 2^21, a record over 2^23 samples is cut to 2^22 samples, and
    // droppedFrames grows by half the samples cut.
    if (source.played.size() > 4 * kKeptPlayedFrames) {
      // Keep the last kKeptPlayedFrames frames (two samples each).
      const std::size_t drop = source.played.size() - 2 * kKeptPlayedFrames;
      source.played.erase(source.played.begin(), source.played.begin() + static_cast<std::ptrdiff_t>(drop));
      source.droppedFrames += drop / 2;
    }
    ++source.view.processed;
    ++played;
    if (source.view.processed == source.view.queued) source.view.state = kAudioStopped;
  }
  return played;
}

std::vector<std::int16_t> RecordedPlayedSamples(AudioName name) {
  Recorder& recorder = TheRecorder();
  std::lock_guard<std::mutex> guard(recorder.lock);
  auto found = recorder.sources.find(name);
  return found == recorder.sources.end() ? std::vector<std::int16_t>{} : found->second.played;
}

std::uint64_t RecordedDroppedFrames(AudioName name) {
  Recorder& recorder = TheRecorder();
  std::lock_guard<std::mutex> guard(recorder.lock);
  auto found = recorder.sources.find(name);
  return found == recorder.sources.end() ? 0 : found->second.droppedFrames;
}

// Counts the forgotten frames as dropped, so the dropped count plus the record still covers every
// frame played. The swap frees the memory, which clear would keep; queues and states are left
// alone.
void ForgetRecordedSound() {
  Recorder& recorder = TheRecorder();
  std::lock_guard<std::mutex> guard(recorder.lock);
  for (auto& [name, source] : recorder.sources) {
    source.droppedFrames += source.played.size() / 2;
    std::vector<std::int16_t>().swap(source.played);
    source.handed.clear();
  }
}

// Each round feeds the queues, then plays up to kPlaybackBuffers from every handle that has a
// sound queue. It ends after the first round in which nothing played. It takes no lock itself,
// since PlayRecordedBuffers locks for each source.
std::size_t PlayOutRecordedQueues() {
  std::size_t total = 0;
  for (;;) {
    PumpAudio();
    int played = 0;
    for (SoundHandle handle = 1; handle <= HighestSoundHandle(); ++handle) {
      if (const SoundQueue* queue = FindSoundQueue(handle))
        played += PlayRecordedBuffers(queue->source, kPlaybackBuffers);
    }
    if (played == 0) return total;
    total += static_cast<std::size_t>(played);
  }
}

}  // namespace terrivox
