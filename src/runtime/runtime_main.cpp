#include "runtime/runtime_main.h"

#include "host/desktop_platform.h"
#include "host/message_box_process.h"
#include "host/openal_library.h"
#include "host/window.h"
#include "runtime/runtime_startup.h"
#include "sound/audio_library.h"

namespace terrivox {

int RuntimeMain(int argc, char** argv, ProgramRoutine routine) {
  // A start of this program made to show a message box ends here.
  RunMessageBoxProcess(argc, argv);
  static DesktopPlatform platform;
  InstallPlatform(&platform);
  InstallAudioLibrary(&OpenAlLibrary());
  // The window library starts (and loads the OpenGL driver, the longest
  // step of the start-up) while the runtime is prepared.
  StartWindowLibrary(argc, argv);
  PrepareRuntime(StartupOptions{});
  StartRuntimeThreads(routine);
  RunWindow(argc, argv);
}

}  // namespace terrivox
