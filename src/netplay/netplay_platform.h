#pragma once
// The platform of a machine that plays a network game: the platform it runs
// on, with two hooks of the network session (net_session.h). The program
// thread's key waits first let the session type the key the wait is for;
// the process's end first tells the other machine. Everything else passes
// through unchanged.

#include "platform/platform.h"

namespace terrivox::netplay {

class NetplayPlatform final : public Platform {
 public:
  explicit NetplayPlatform(Platform& inner) : inner_(inner) {}

  std::uint32_t MillisecondCounter() override { return inner_.MillisecondCounter(); }
  bool CalendarMilliseconds(std::int64_t* milliseconds) override {
    return inner_.CalendarMilliseconds(milliseconds);
  }
  bool LocalTime(std::int64_t calendarSeconds, LocalTimeOfDay* time) override {
    return inner_.LocalTime(calendarSeconds, time);
  }
  void Sleep(std::uint32_t milliseconds) override { inner_.Sleep(milliseconds); }
  // At a key wait (ProgramKeyWaits odd) the session may type the key the
  // program waits for; the program then reads it without sleeping.
  void SleepAwaitingKey(std::uint32_t milliseconds) override;
  void WakeProgramThread() override { inner_.WakeProgramThread(); }
  [[noreturn]] void ParkForever() override;
  DialogAnswer ShowMessageBox(std::string_view caption, std::string_view text, DialogButtons buttons) override {
    return inner_.ShowMessageBox(caption, text, buttons);
  }
  PlatformKeyState ReadKeyState(PlatformKey key) override { return inner_.ReadKeyState(key); }
  bool LockKeyOn(PlatformKey key) override { return inner_.LockKeyOn(key); }
  // Says farewell to the other machine, then ends the process.
  [[noreturn]] void EndProcess(int status) override;
  void ReportStartupFailure(std::string_view reason) override { inner_.ReportStartupFailure(reason); }

 private:
  Platform& inner_;
};

}  // namespace terrivox::netplay
