/*
 * Installs a static desktop platform, prepares the runtime with default options, starts its
 * threads, then hands the calling thread to the window.
 */
#include "frame/runtime_main.h"

#include "display/window.h"
#include "frame/runtime_startup.h"
#include "platform/desktop_platform.h"

namespace terrivox {

int RuntimeMain(int argc, char** argv, ProgramRoutine routine) {
  static DesktopPlatform platform;
  InstallPlatform(&platform);
  PrepareRuntime(StartupOptions{});
  StartRuntimeThreads(routine);
  RunWindow(argc, argv);
}

}  // namespace terrivox
