// The browser edition's entry: the runtime on the page's platform and sound,
// the game on the browser's main thread (its waits give the thread back),
// and the functions the page calls (site/terrivox-page.js): the presentation
// pass with the newest frame, the keys, the picture of the page, the
// recording.

#include <emscripten.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "display/frame_builder.h"
#include "display/frame_slots.h"
#include "display/key_down_up.h"
#include "display/key_events.h"
#include "display/key_queue.h"
#include "display/key_tap.h"
#include "display/lock_keys.h"
#include "display/presentation.h"
#include "display/typed_keys.h"
#include "display/viewport.h"
#include "frame/run_state.h"
#include "game/start_game.h"
#include "opponent/keyboard_typist.h"
#include "replay/replay_file.h"
#include "replay/replay_session.h"
#include "runtime/runtime_startup.h"
#include "runtime/runtime_threads.h"
#include "screen/screen_image.h"
#include "web/web_audio_library.h"
#include "web/web_platform.h"

namespace terrivox::web {

namespace {

constexpr const char* kRecordingPath = "/game.replay";
constexpr const char* kOpenedPath = "/opened.replay";

WebPlatform platform;

// The page's choice, read once at the start.
EM_JS(int, ComputerSidesChosen, (), { return Module.terrivoxOptions.computer | 0; });
EM_JS(int, PlaybackChosen, (), { return Module.terrivoxOptions.playback ? 1 : 0; });
// A playback's speed (?speed=N, as the desktop's --replay-speed), from 1/16 to 1000.
EM_JS(double, PlaybackSpeed, (), {
  const speed = Number(Module.terrivoxOptions.speed);
  return speed >= 0.0625 && speed <= 1000 ? speed : 1;
});
EM_JS(void, TellPageOfPlaybackProblem, (const char* problem), {
  Module.terrivoxPlaybackProblem(UTF8ToString(problem));
});
EM_JS(void, TellPageOfPlaybackEnd, (const char* parted, int turn), {
  if (Module.terrivoxPlaybackEnded) Module.terrivoxPlaybackEnded(UTF8ToString(parted), turn);
});

// A playback's keys, typed as the game waits for them at the recorded pace
// (the page polls; see window_playback on the desktop).
struct PlaybackTyping {
  bool active = false;
  bool told = false;
  std::chrono::steady_clock::time_point lastTyped;
  std::uint64_t lastAt = 0;
  double speed = 1;
  bool holding = false;  // a key is chosen and waits for its time
  Keystroke keystroke;
  std::uint64_t at = 0;
};
PlaybackTyping playback;

void PollPlayback() {
  if (!playback.active || StopProgramSet()) return;
  if (replay::PlaybackKeyPending()) return;
  if (!playback.holding) {
    if (!AwaitsKey(KeyWaitCount()) || KeystrokeQueued()) return;
    if (!replay::NextPlaybackKey(&playback.keystroke, &playback.at)) {
      if (!playback.told) {
        playback.told = true;
        const replay::PlaybackProgress progress = replay::Progress();
        TellPageOfPlaybackEnd(progress.parted.c_str(), static_cast<int>(progress.lastTurn.turn));
      }
      return;
    }
    playback.holding = true;
  }
  const auto delay = std::chrono::microseconds(static_cast<std::int64_t>(
      static_cast<double>(playback.at - std::min(playback.at, playback.lastAt)) * 1000 / playback.speed));
  if (std::chrono::steady_clock::now() < playback.lastTyped + delay) return;
  if (!TypeKeystroke(playback.keystroke)) return;
  playback.lastTyped = std::chrono::steady_clock::now();
  playback.lastAt = playback.at;
  playback.holding = false;
}

bool EndOnPersonKey(KeyCode) {
  RequestEnd();
  return false;
}

void EndTheRecording() {
  if (replay::Recording()) replay::EndRecording();
}

struct Frame {
  const std::uint32_t* pixels;
  std::int32_t width;
  std::int32_t height;
  std::int32_t changed;
};
Frame frame;

struct PagePicture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> indices;
  std::uint32_t palette[256] = {};
};
PagePicture picture;

std::int32_t viewportOut[6];

}  // namespace

}  // namespace terrivox::web

using namespace terrivox;
using namespace terrivox::web;

extern "C" {

// One presentation pass (sound, frames, lock keys) and a look of the
// computer player or the playback at the keyboard. Answers whether the next
// pass is due in a frame's time whether or not anything happens (the page
// otherwise waits for the program's next wait to begin).
EMSCRIPTEN_KEEPALIVE int terrivox_present() {
  if (CloseRequests.load(std::memory_order_acquire) != 0 || EndRequested.load(std::memory_order_acquire) != 0) {
    // The end runs on the program's side: it parks at its next check.
    if (!StopProgramSet()) BeginShutdown();
    return 0;
  }
  const bool periodic = PresentationPass();
  opponent::PollComputerAtKeyboard();
  PollPlayback();
  return periodic ? 1 : 0;
}

// The newest frame: its pixels (0xAARRGGBB), size, and whether it changed.
EMSCRIPTEN_KEEPALIVE const Frame* terrivox_frame() {
  bool changed = false;
  const FrameSlot* slot = ChooseShownFrame(&changed);
  frame = {slot != nullptr ? slot->pixels : nullptr, slot != nullptr ? slot->width : 0,
           slot != nullptr ? slot->height : 0, changed ? 1 : 0};
  if (slot != nullptr) LastDrawnOrder.store(slot->order, std::memory_order_relaxed);
  return &frame;
}

// Where the frame goes in a window of this size: x0, y0, x1, y1 (inclusive),
// smooth, bars. The page fills the browser's window as the desktop fills
// the screen: with square pixels unless the program asks to stretch.
EMSCRIPTEN_KEEPALIVE const std::int32_t* terrivox_viewport(int frameWidth, int frameHeight, int width, int height) {
  std::int32_t mode = FullScreenMode.load(std::memory_order_relaxed);
  if (mode == kWindowed) mode = kFullScreenSquarePixels;
  const Viewport viewport =
      ComputeViewport(frameWidth, frameHeight, width, height, mode, SmoothScaling.load(std::memory_order_relaxed) == 1);
  viewportOut[0] = viewport.x0;
  viewportOut[1] = viewport.y0;
  viewportOut[2] = viewport.x1;
  viewportOut[3] = viewport.y1;
  viewportOut[4] = viewport.smooth ? 1 : 0;
  viewportOut[5] = static_cast<std::int32_t>(viewport.bars);
  return viewportOut;
}

// Keys, as the page maps the browser's key events.
EMSCRIPTEN_KEEPALIVE void terrivox_character(int down, int character, int modifiers) {
  if (down != 0) {
    CharacterKeyDown(static_cast<unsigned char>(character), modifiers);
  } else {
    CharacterKeyUp(static_cast<unsigned char>(character), modifiers);
  }
}
EMSCRIPTEN_KEEPALIVE void terrivox_special(int down, int key) {
  if (down != 0) {
    SpecialKeyDown(static_cast<SpecialKey>(key));
  } else {
    SpecialKeyUp(static_cast<SpecialKey>(key));
  }
}
// Pause (Ctrl: Break).
EMSCRIPTEN_KEEPALIVE void terrivox_pause(int down, int ctrl) {
  const KeyCode code = ctrl != 0 ? kKeyBreak : kKeyPause;
  if (down != 0) {
    KeyDown(code);
  } else {
    KeyUp(code);
  }
}
EMSCRIPTEN_KEEPALIVE void terrivox_focus(int focused) {
  if (focused != 0) {
    KeyboardFocusRegained();
  } else {
    KeyboardFocusLost();
  }
}
EMSCRIPTEN_KEEPALIVE void terrivox_locks(int numLock, int capsLock, int scrollLock) {
  platform.SetKeyState(PlatformKey::NumLock, {false, numLock != 0});
  platform.SetKeyState(PlatformKey::CapsLock, {false, capsLock != 0});
  platform.SetKeyState(PlatformKey::ScrollLock, {false, scrollLock != 0});
  LockKeysChanged();
}
EMSCRIPTEN_KEEPALIVE void terrivox_modifier(int key, int down) {
  const PlatformKey keys[] = {PlatformKey::LeftShift, PlatformKey::RightShift, PlatformKey::LeftCtrl,
                              PlatformKey::RightCtrl, PlatformKey::LeftAlt,    PlatformKey::RightAlt};
  if (key >= 0 && key < 6) platform.SetKeyState(keys[key], {down != 0, false});
}
EMSCRIPTEN_KEEPALIVE void terrivox_alt_enter() { CycleFullScreen(); }

// The visible page's colour indices and palette, for the page's picture:
// 1 when the visible page is a pixel page, then the accessors below.
EMSCRIPTEN_KEEPALIVE int terrivox_picture() {
  const ScreenImage* page = VisiblePage();
  if (page == nullptr || page->isText || page->pixels == nullptr) return 0;
  picture.width = page->width;
  picture.height = page->height;
  const std::size_t count = static_cast<std::size_t>(page->width) * page->height;
  picture.indices.resize(count);
  for (std::size_t i = 0; i < count; ++i) picture.indices[i] = LoadByte(page->pixels[i]);
  for (int i = 0; i < 256; ++i) picture.palette[i] = page->palette[i];
  return 1;
}
EMSCRIPTEN_KEEPALIVE int terrivox_picture_width() { return picture.width; }
EMSCRIPTEN_KEEPALIVE int terrivox_picture_height() { return picture.height; }
EMSCRIPTEN_KEEPALIVE const std::uint8_t* terrivox_picture_indices() { return picture.indices.data(); }
EMSCRIPTEN_KEEPALIVE const std::uint32_t* terrivox_picture_palette() { return picture.palette; }

}  // extern "C"

int main() {
  InstallPlatform(&platform);
  InstallAudioLibrary(&WebAudioLibrary());
  PrepareRuntime(StartupOptions{.enterExecutableFolder = false});
  const int computer = ComputerSidesChosen();
  if (PlaybackChosen() != 0) {
    replay::Replay replay;
    std::string problem;
    if (!replay::LoadReplay(kOpenedPath, &replay, &problem)) {
      TellPageOfPlaybackProblem(problem.c_str());
      return 0;
    }
    InstallPersonKeyGate(EndOnPersonKey);
    replay::StartPlayback(std::move(replay));
    playback.active = true;
    playback.speed = PlaybackSpeed();
    playback.lastTyped = std::chrono::steady_clock::now();
  } else {
    std::string problem;
    if (replay::StartRecording(kRecordingPath, std::time(nullptr), TERRIVOX_VERSION, &problem)) {
      platform.SetBeforeEnd(EndTheRecording);
    }
    if (computer != 0) {
      const bool green = computer == 1 || computer == 3;
      const bool red = computer == 2 || computer == 3;
      opponent::StartComputerAtPolledKeyboard(opponent::ComputerTypist(green, red, std::random_device{}()));
    }
  }
  PresentationRunning.store(1, std::memory_order_release);
  ProgramThreadBody(StartGame);
  return 0;
}
