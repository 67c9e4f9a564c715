#pragma once
// The preparation of the runtime before any of its threads runs: the steps
// of the process start that come before the threads and the window.

namespace terrivox {

struct StartupOptions {
  // The desktop program moves to the executable's folder; the headless
  // machine does not.
  bool enterExecutableFolder = true;
};

// The platform (InstallPlatform) and the audio library (InstallAudioLibrary)
// are installed by the caller before: the desktop ones by RuntimeMain, the
// stand-ins by the headless machine.
void PrepareRuntime(const StartupOptions& options);

// Puts every module of the machine back to its state at process start, so
// that a headless machine can be prepared again within one process: every
// module's record is on the one list of machine records (frame/
// machine_record.h), and a record joins it by being defined. What the
// caller has installed (the platform, the audio library) stays.
void ResetRuntimeModules();

}  // namespace terrivox
