#include "sound/play_tone.h"

#include <cmath>

#include "frame/runtime_errors.h"
#include "sound/audio_library.h"
#include "sound/sound_table.h"
#include "sound/tone_queue.h"

namespace terrivox {

namespace {
constexpr double kTicksPerSecond = 18.2;
}  // namespace

bool CheckToneArguments(double frequency, double duration) {
  const bool frequencyOk = frequency == 0 || (frequency >= 37 && frequency <= 32767);
  // A duration that is not a number passes, as it does on the classic
  // machine; PlayTone then plays nothing.
  const bool durationOk = !(duration < 0 || duration > 65535);
  if (frequencyOk && durationOk) return true;
  RaiseError(kIllegalFunctionCall);
  return false;
}

void PlayTone(double frequency, double duration) {
  SweepClosedSounds();
  if (ErrorPending()) return;
  if (!CheckToneArguments(frequency, duration)) return;
  if (const auto noteTone = TheAudioLibrary().NoteTone) noteTone(frequency, duration);
  if (duration == 0 || std::isnan(duration)) return;
  const double seconds = duration / kTicksPerSecond;
  // Synthesised straight into the queue: an hour-long tone is never held whole.
  QueueTone(frequency, seconds, 1.0, true);
}

}  // namespace terrivox
