// The real program where it cannot start: without an audio device, with a
// device that gives no context, without a display and on a display without
// OpenGL. Each keeps its exit status and says why in one plain line on
// standard error; the audio failures also say how to play without sound,
// and that line is all they write: the sound libraries' messages during the
// device probe stay out of the terminal.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "x_session.h"

namespace terrivox::e2e {
namespace {

constexpr int kTimeoutMs = 15'000;

// The program's own lines in what it wrote to standard error (the audio and
// window libraries may write lines of their own around them).
std::vector<std::string> ProgramLines(const std::string& errorOutput) {
  std::vector<std::string> lines;
  std::istringstream stream(errorOutput);
  for (std::string line; std::getline(stream, line);) {
    if (line.rfind("terrivox: ", 0) == 0) lines.push_back(line);
  }
  return lines;
}

struct StartupFailure {
  const char* name;
  std::vector<std::string> environment;  // changes; DISPLAY is added for the cases with a server
  bool server;                           // a display to start on
  bool openGl;                           // the display offers OpenGL
  int status;
  std::vector<std::string> saying;  // words the line holds
  bool onlyItsLine;                 // nothing else on standard error
};

// Its name in test listings.
void PrintTo(const StartupFailure& failure, std::ostream* out) { *out << failure.name; }

// The sanitizer runtime wants to be the first library loaded; the preloaded
// stand-in comes before it, which is harmless here.
std::string AsanOptionsAllowingPreload() {
  const char* options = std::getenv("ASAN_OPTIONS");
  return std::string("ASAN_OPTIONS=") + (options != nullptr ? std::string(options) + ":" : "") +
         "verify_asan_link_order=0";
}

// clang-format off
const StartupFailure kFailures[] = {
    {"NoAudioDevice", {"ALSOFT_DRIVERS=no-such-driver"}, true, true, 111,
     {"no audio device", "without sound", "terrivox --no-sound"}, true},
    // ALSA looking for a card where there is none: a page of messages.
    {"NoSoundCard", {"ALSOFT_DRIVERS=alsa"}, true, true, 111,
     {"no audio device", "without sound", "terrivox --no-sound"}, true},
    {"NoAudioContext",
     {"ALSOFT_DRIVERS=null", std::string("LD_PRELOAD=") + TERRIVOX_NO_AUDIO_CONTEXT, AsanOptionsAllowingPreload()},
     true, true, 222, {"no audio context", "without sound", "terrivox --no-sound"}, true},
    {"NoDisplay", {"ALSOFT_DRIVERS=null", "DISPLAY"}, false, false, 1, {"window", "failed to open display"}, false},
    {"DisplayWithoutOpenGl", {"ALSOFT_DRIVERS=null"}, true, false, 1, {"window", "GLX"}, false},
    // Started by scripts/run.sh: the advice names the script.
    {"NoAudioDeviceFromRunScript",
     {"ALSOFT_DRIVERS=no-such-driver", "DISPLAY", "TERRIVOX_RUN_COMMAND=scripts/run.sh"}, false, false, 111,
     {"no audio device", "to play without sound: scripts/run.sh --no-sound"}, true},
    // The window library starts while the audio is opened: the audio's
    // failure still comes first, as the steps' order has it.
    {"NoAudioDeviceNorDisplay", {"ALSOFT_DRIVERS=no-such-driver", "DISPLAY"}, false, false, 111,
     {"no audio device", "without sound", "terrivox --no-sound"}, true},
};
// clang-format on

// Whether ALSA may find a device here: a sound card, or a sound server its
// default device may lead to.
bool MayHaveAnAudioDevice() {
  if (std::filesystem::exists("/dev/snd")) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr) return false;
  const std::filesystem::path folder(runtime);
  return std::filesystem::exists(folder / "pulse/native") || std::filesystem::exists(folder / "pipewire-0");
}

class StartupFailureTest : public testing::TestWithParam<StartupFailure> {};

TEST_P(StartupFailureTest, KeepsItsStatusAndSaysWhyInOneLine) {
  const StartupFailure& failure = GetParam();
  if (std::string(failure.name) == "NoSoundCard" && MayHaveAnAudioDevice()) {
    GTEST_SKIP() << "this machine may have an audio device";
  }
  std::optional<XServer> server;
  std::vector<std::string> environment = failure.environment;
  if (failure.server) {
    server.emplace(1280, 1024,
                   failure.openGl ? std::vector<std::string>{} : std::vector<std::string>{"-extension", "GLX"});
    ASSERT_TRUE(server->ok()) << "Xvfb could not be started";
    environment.push_back("DISPLAY=" + server->name());
  }
  const FinishedRun run = RunToExit(TERRIVOX_EXECUTABLE, environment, kTimeoutMs);
  ASSERT_TRUE(run.status.has_value()) << "the program did not end; it wrote:\n" << run.errorOutput;
  EXPECT_EQ(*run.status, failure.status) << run.errorOutput;
  const std::vector<std::string> lines = ProgramLines(run.errorOutput);
  ASSERT_EQ(lines.size(), 1u) << "standard error:\n" << run.errorOutput;
  for (const std::string& words : failure.saying) {
    EXPECT_NE(lines[0].find(words), std::string::npos) << "\"" << words << "\" not in: " << lines[0];
  }
  if (failure.onlyItsLine) {
    EXPECT_EQ(run.errorOutput, lines[0] + "\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Causes, StartupFailureTest, testing::ValuesIn(kFailures),
                         [](const testing::TestParamInfo<StartupFailure>& info) { return info.param.name; });

}  // namespace
}  // namespace terrivox::e2e
