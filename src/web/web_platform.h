#pragma once
// The platform of the browser edition. The page runs on the browser's one
// main thread, which must never block: the program's waits give the thread
// back to the browser (Asyncify unwinds the program's stack and rewinds it
// when the wait ends), and the presentation, the keys and the computer
// player run in the page's callbacks between them.

#include <atomic>
#include <cstdint>

#include "platform/platform.h"

namespace terrivox::web {

class WebPlatform final : public Platform {
 public:
  std::uint32_t MillisecondCounter() override;
  bool CalendarMilliseconds(std::int64_t* milliseconds) override;
  bool LocalTime(std::int64_t calendarSeconds, LocalTimeOfDay* time) override;
  void Sleep(std::uint32_t milliseconds) override;
  void SleepAwaitingKey(std::uint32_t milliseconds) override;
  void WakeProgramThread() override;
  [[noreturn]] void ParkForever() override;
  DialogAnswer ShowMessageBox(std::string_view caption, std::string_view text, DialogButtons buttons) override;
  PlatformKeyState ReadKeyState(PlatformKey key) override;
  [[noreturn]] void EndProcess(int status) override;
  void ReportStartupFailure(std::string_view reason) override;

  // Runs before the end (the recording's end line).
  void SetBeforeEnd(void (*beforeEnd)()) { beforeEnd_ = beforeEnd; }

  // The keyboard's state as the page's key events last showed it.
  void SetKeyState(PlatformKey key, PlatformKeyState state);

 private:
  void (*beforeEnd_)() = nullptr;
  bool woken_ = false;
  // The program is suspended in a wait: the page's callbacks run.
  bool programWaits_ = false;
  PlatformKeyState keys_[9] = {};
};

}  // namespace terrivox::web
