#include "runtime/runtime_startup.h"

#include "display/frame_builder.h"
#include "display/frame_slots.h"
#include "display/held_keys.h"
#include "display/key_queue.h"
#include "display/lock_keys.h"
#include "display/presentation.h"
#include "frame/low_memory.h"
#include "frame/out_of_memory.h"
#include "frame/run_state.h"
#include "frame/runtime_errors.h"
#include "frame/working_directory.h"
#include "numbers/day_clock.h"
#include "numbers/random_numbers.h"
#include "runtime/runtime_threads.h"
#include "screen/font_table.h"
#include "screen/glyph_sets.h"
#include "screen/palette.h"
#include "screen/screen_image.h"
#include "screen/screen_mode.h"
#include "sound/audio_stream.h"
#include "sound/sound_table.h"

namespace terrivox {

void ResetRuntimeModules() {
  ResetRunState();
  ClearPendingError();
  ResetCriticalErrors();
  ResetFrameBuilder();
  ResetKeyLegend();
  ResetPresentation();
  ResetPresentationPhase();
  ResetRandomState();
  ModeChangeRequest.store(kModeChangeIdle);
  ResetHeldKeys();
  ResetSoundTable();
  ResetAudioState();
}

void PrepareRuntime(const StartupOptions& options) {
  InstallOutOfMemoryHandler();
  ResetFrameSlots();
  StartAudio();
  FillFontTable();
  PrepareImageTable();
  ClearLowMemory();
  if (options.enterExecutableFolder) EnterExecutableFolder();
  CalibrateClock();
  InitKeyboardState();
  EmptyKeyQueue();
  FillDefaultPalette();
  CopyGlyphSets();
  SetScreenMode(0, 0, 0, kModeGiven);
}

}  // namespace terrivox
