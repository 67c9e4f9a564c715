#pragma once
// The platform of the real program on a Linux desktop: POSIX clocks and
// sleeps, SDL2 message boxes and X11 key states.

#include "platform/platform.h"

namespace terrivox {

class DesktopPlatform final : public Platform {
 public:
  DesktopPlatform();

  std::uint32_t MillisecondCounter() override;
  bool CalendarSeconds(std::int64_t* seconds) override;
  bool LocalTime(std::int64_t calendarSeconds, LocalTimeOfDay* time) override;
  void Sleep(std::uint32_t milliseconds) override;
  void SleepAwaitingKey(std::uint32_t milliseconds) override;
  [[noreturn]] void ParkForever() override;
  DialogAnswer ShowMessageBox(std::string_view caption, std::string_view text,
                              DialogButtons buttons) override;
  PlatformKeyState ReadKeyState(PlatformKey key) override;
  [[noreturn]] void EndProcess(int status) override;
  void ReportStartupFailure(std::string_view reason) override;

 private:
  std::int64_t startNanoseconds_;
};

}  // namespace terrivox
