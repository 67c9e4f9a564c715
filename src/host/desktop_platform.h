#pragma once
// The platform of the real program on a Linux desktop: POSIX clocks and
// sleeps, message boxes (in a process of their own) and X11 key states.

#include <atomic>

#include "platform/platform.h"

namespace terrivox {

class DesktopPlatform final : public Platform {
 public:
  DesktopPlatform();

  std::uint32_t MillisecondCounter() override;
  bool CalendarMilliseconds(std::int64_t* milliseconds) override;
  bool LocalTime(std::int64_t calendarSeconds, LocalTimeOfDay* time) override;
  void Sleep(std::uint32_t milliseconds) override;
  void SleepAwaitingKey(std::uint32_t milliseconds) override;
  void WakeProgramThread() override;
  [[noreturn]] void ParkForever() override;
  DialogAnswer ShowMessageBox(std::string_view caption, std::string_view text, DialogButtons buttons) override;
  PlatformKeyState ReadKeyState(PlatformKey key) override;
  bool LockKeyOn(PlatformKey key) override;
  [[noreturn]] void EndProcess(int status) override;
  void ReportStartupFailure(std::string_view reason) override;

  // Runs once, on the thread that ends the process, before the process ends
  // (whichever way the program ends: its end, the close, an error dialog):
  // the layer above closes its files there. nullptr removes it.
  void SetBeforeEnd(void (*hook)());

 private:
  std::int64_t startNanoseconds_;
  // 1 once the program thread has been woken and has not yet waited: its
  // next SleepAwaitingKey returns at once and takes the 1 back.
  std::atomic<std::uint32_t> programWoken_{0};
  std::atomic<void (*)()> beforeEnd_{nullptr};
};

}  // namespace terrivox
