/*
 * Prepares the machine's modules in one fixed sequence before its threads start, and puts them
 * back through the list of machine records.
 */
#include "runtime/runtime_startup.h"

#include "display/key_queue.h"
#include "display/lock_keys.h"
#include "display/tick_count.h"
#include "frame/low_memory.h"
#include "frame/machine_record.h"
#include "frame/out_of_memory.h"
#include "frame/working_directory.h"
#include "numbers/day_clock.h"
#include "screen/font_table.h"
#include "screen/glyph_sets.h"
#include "screen/palette.h"
#include "screen/screen_image.h"
#include "screen/screen_mode.h"
#include "sound/audio_stream.h"

namespace terrivox {

void ResetRuntimeModules() { ResetMachineRecords(); }

void PrepareRuntime(const StartupOptions& options) {
  InstallOutOfMemoryHandler();
  StartAudio();
  FillFontTable();
  PrepareImageTable();
  ClearLowMemory();
  if (options.enterExecutableFolder) EnterExecutableFolder();
  CalibrateClock();
  DeriveTickCount();
  InitKeyboardState();
  EmptyKeyQueue();
  FillDefaultPalette();
  CopyGlyphSets();
  // The screen mode is set only at the end, once the palette and glyph sets are in place.
  SetScreenMode(0, 0, 0, kModeGiven);
}

}  // namespace terrivox
