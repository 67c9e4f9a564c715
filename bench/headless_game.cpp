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

std::map<ALuint, std::deque<ALuint>> queuedBuffers;  // by source, oldest first
ALuint nextAudioName = 1;
char deviceToken, contextToken;

}  // namespace

const AudioLibrary& InstantPlaybackLibrary() {
  static const AudioLibrary library{
      [](const ALCchar*) { return reinterpret_cast<ALCdevice*>(&deviceToken); },
      [](ALCdevice*, const ALCint*) { return reinterpret_cast<ALCcontext*>(&contextToken); },
      [](ALCcontext*) -> ALCboolean { return ALC_TRUE; },
      [](ALenum, ALfloat, ALfloat, ALfloat) {},
      [](ALenum, const ALfloat*) {},
      [](ALenum) {},
      [](ALsizei count, ALuint* names) {
        for (ALsizei i = 0; i < count; ++i) queuedBuffers[names[i] = nextAudioName++];
      },
      [](ALsizei count, ALuint* names) {
        for (ALsizei i = 0; i < count; ++i) names[i] = nextAudioName++;
      },
      [](ALuint source, ALenum parameter, ALint* value) {
        // Every queued buffer has played already; the source is idle.
        const bool count = parameter == AL_BUFFERS_PROCESSED || parameter == AL_BUFFERS_QUEUED;
        *value = count ? static_cast<ALint>(queuedBuffers[source].size()) : AL_STOPPED;
      },
      [](ALuint source, ALsizei count, ALuint* names) {
        std::deque<ALuint>& queue = queuedBuffers[source];
        for (ALsizei i = 0; i < count && !queue.empty(); ++i) {
          names[i] = queue.front();
          queue.pop_front();
        }
      },
      [](ALuint, ALenum, const ALvoid*, ALsizei, ALsizei) {},
      [](ALuint source, ALsizei count, const ALuint* names) {
        queuedBuffers[source].insert(queuedBuffers[source].end(), names, names + count);
      },
      [](ALuint) {},
      [](ALsizei count, const ALuint* names) {
        for (ALsizei i = 0; i < count; ++i) queuedBuffers.erase(names[i]);
      },
      [](ALsizei, const ALuint*) {},
      [](ALCdevice*) -> ALCboolean { return ALC_TRUE; },
  };
  return library;
}

void PlayOutToneQueue(HeadlessMachine& machine) {
  machine.platform().AdvanceClock(21);
  PumpAudio();
}

Halt TypeKey(HeadlessMachine& machine, char key) {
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
  return machine.RunUntilHalt() == Halt::AwaitingKey && TypeKey(machine, ' ') == Halt::AwaitingKey &&
         TypeKey(machine, 'n') == Halt::AwaitingKey;
}

}  // namespace terrivox
