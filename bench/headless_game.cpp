/*
 * Stands in for the audio library with calls that succeed at once and buffers that count as played
 * as soon as they are queued, and drives the headless game by keys. Queued buffer names are kept
 * per source, oldest first, and the state query reports that count as both queued and processed.
 * StartBattle installs this library before the game starts, and TypeKey and PlayOutToneQueue then
 * move the game on between key waits.
 */
#include "headless_game.h"

#include <deque>
#include <map>

#include "display/key_down_up.h"
#include "game/start_game.h"
#include "headless/machine_clock.h"
#include "sound/audio_feeder.h"
#include "sound/audio_stream.h"

namespace terrivox {

namespace {

// Names from the generator at the first slot get an empty entry here at once, and the delete call
// below erases entries by name.
std::map<AudioName, std::deque<AudioName>> queuedBuffers;  // by source, oldest first
// Shared by both generators, so no two names handed out are equal, and none is 0.
AudioName nextAudioName = 1;
// Only their addresses are used, as non-null device and context handles.
char deviceToken, contextToken;

}  // namespace

const AudioLibrary& InstantPlaybackLibrary() {
  static const AudioLibrary library{
      [](const char*) { return reinterpret_cast<AudioDevice*>(&deviceToken); },
      [](AudioDevice*, const int*) { return reinterpret_cast<AudioContext*>(&contextToken); },
      [](AudioContext*) -> bool { return true; },
      [](AudioEnum, float, float, float) {},
      [](AudioEnum, const float*) {},
      [](AudioEnum) {},
      [](int count, AudioName* names) {
        for (int i = 0; i < count; ++i) queuedBuffers[names[i] = nextAudioName++];
      },
      [](int count, AudioName* names) {
        for (int i = 0; i < count; ++i) names[i] = nextAudioName++;
      },
      [](AudioName source, AudioEnum parameter, int* value) {
        // Every queued buffer has played already; the source is idle.
        const bool count = parameter == kAudioBuffersProcessed || parameter == kAudioBuffersQueued;
        *value = count ? static_cast<int>(queuedBuffers[source].size()) : kAudioStopped;
      },
      [](AudioName source, int count, AudioName* names) {
        // Hands back at most `count` names, oldest first, stopping early when the queue runs out.
        std::deque<AudioName>& queue = queuedBuffers[source];
        for (int i = 0; i < count && !queue.empty(); ++i) {
          names[i] = queue.front();
          queue.pop_front();
        }
      },
      [](AudioName, AudioEnum, const void*, int, int) {},
      [](AudioName source, int count, const AudioName* names) {
        queuedBuffers[source].insert(queuedBuffers[source].end(), names, names + count);
      },
      [](AudioName) {},
      [](int count, const AudioName* names) {
        for (int i = 0; i < count; ++i) queuedBuffers.erase(names[i]);
      },
      [](int, const AudioName*) {},
      [](AudioDevice*) -> bool { return true; },
  };
  return library;
}

void PlayOutToneQueue(HeadlessMachine& machine) {
  machine.platform().AdvanceClock(21);
  PumpAudio();
}

Halt TypeKey(HeadlessMachine& machine, char key) {
  // The press and the release are both posted before the game resumes, so it sees a whole key.
  KeyDown(static_cast<unsigned char>(key));
  KeyUp(static_cast<unsigned char>(key));
  return machine.ResumeUntilHalt(60'000);
}

bool StartBattle(HeadlessMachine& machine, void (*onGameThread)()) {
  InstallAudioLibrary(&InstantPlaybackLibrary());
  SetMachineTimeOfDay(machine.platform(), 10, 0, 0, 0);
  machine.Start([onGameThread] {
    if (onGameThread != nullptr) onGameThread();
    StartGame();
  });
  // Each key is typed only if the halt before it was a key wait: a space for the title, then "n".
  return machine.RunUntilHalt() == Halt::AwaitingKey && TypeKey(machine, ' ') == Halt::AwaitingKey &&
         TypeKey(machine, 'n') == Halt::AwaitingKey;
}

}  // namespace terrivox
