#include "desktop/runtime_main.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <random>
#include <string_view>
#include <vector>

#include "desktop/game_recording.h"
#include "display/arrow_keys.h"
#include "desktop/network_game.h"
#include "desktop/options.h"
#include "desktop/screenshot.h"
#include "desktop/window_playback.h"
#include "host/desktop_platform.h"
#include "host/message_box_process.h"
#include "host/openal_library.h"
#include "host/window.h"
#include "opponent/keyboard_typist.h"
#include "replay/replay_file.h"
#include "runtime/runtime_startup.h"
#include "sound/audio_library.h"
#include "sound/audio_stream.h"

namespace terrivox {

int RuntimeMain(int argc, char** argv, ProgramRoutine routine) {
  // A start of this program made to show a message box ends here.
  RunMessageBoxProcess(argc, argv);
  // The command line, before anything opens.
  const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
  const ParsedOptions parsed = ParseOptions(arguments);
  if (const int status = AnswerCommandLine(parsed, std::cout, std::cerr); status >= 0) return status;
  const Options& options = parsed.options;
  // A recording to play back is read whole before anything opens.
  replay::Replay recording;
  if (!options.replayPath.empty()) {
    std::string problem;
    if (!replay::LoadReplay(options.replayPath, &recording, &problem)) {
      std::cerr << "terrivox: " << problem << std::endl;
      return kExitBadUsage;
    }
  }
  if (options.noSound) ChooseSilentAudioOutput();
  SetProgramCommand(ProgramCommand(argc > 0 ? argv[0] : nullptr, std::getenv("TERRIVOX_RUN_COMMAND")));
  SetArrowKeysAsDigits(options.arrowKeys);

  static DesktopPlatform platform;
  Platform* installed = &platform;
  if (parsed.options.network != NetworkRole::None) {
    // The connection, or the host's listening socket, before any window.
    if (const int status = PrepareNetworkGame(parsed.options, std::cout, std::cerr); status >= 0) return status;
    installed = &NetworkGamePlatform(platform);
    routine = NetworkGameRoutine(routine);
  }
  InstallPlatform(installed);
  InstallAudioLibrary(&OpenAlLibrary());
  // The window library starts (and loads the OpenGL driver, the longest
  // step of the start-up) while the runtime is prepared. It sees the
  // program's name alone: the options are ours.
  StartWindowLibrary(std::min(argc, 1), argv);
  PrepareRuntime(StartupOptions{});
  if (!options.replayPath.empty()) {
    StartWindowPlayback(std::move(recording), options.replaySpeed);
  } else if (!StartGameRecording(options, std::time(nullptr)).empty()) {
    platform.SetBeforeEnd(EndGameRecording);
  }
  InstallScreenshotKey();
  StartRuntimeThreads(routine);
  if (const ComputerSides sides = parsed.options.computer; sides != ComputerSides::None) {
    const bool green = sides == ComputerSides::Green || sides == ComputerSides::Both;
    const bool red = sides == ComputerSides::Red || sides == ComputerSides::Both;
    opponent::StartComputerAtKeyboard(opponent::ComputerTypist(green, red, std::random_device{}()));
  }
  RunWindow(std::min(argc, 1), argv);
}

}  // namespace terrivox
