#pragma once
// The services the runtime needs from the operating system, behind one
// interface so that the emulated machine runs both on the desktop and on a
// headless stand-in with a manual clock (see headless_platform.h).

#include <cstdint>
#include <string_view>

namespace terrivox {

enum class DialogButtons { Ok, YesNo };
enum class DialogAnswer { Ok, Yes, No };

// Keys whose state the keyboard code reads from the platform.
// clang-format off
enum class PlatformKey {
  NumLock, CapsLock, ScrollLock,
  LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
};
// clang-format on

struct PlatformKeyState {
  bool down = false;     // the key is held
  bool toggled = false;  // a lock key is on
};

// Local time of day, as the calendar clock's local breakdown gives it.
struct LocalTimeOfDay {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Monotonic milliseconds since the process started; used through differences.
  virtual std::uint32_t MillisecondCounter() = 0;
  // Calendar clock in milliseconds since the epoch; false when it cannot be read.
  virtual bool CalendarMilliseconds(std::int64_t* milliseconds) = 0;
  // Local time of day of a calendar second; false when it cannot be formed.
  virtual bool LocalTime(std::int64_t calendarSeconds, LocalTimeOfDay* time) = 0;

  // Sleeps the calling thread; 0 yields the processor.
  virtual void Sleep(std::uint32_t milliseconds) = 0;
  // The program thread's wait inside a loop that waits for a keystroke (or
  // for the end of a pause, or the shutdown): returns once WakeProgramThread
  // has been called since the previous such wait returned, at once if it
  // already has. The caller looks at what it waits for again after every
  // return. The headless machine takes it as a sleep of `milliseconds` on its
  // manual clock and hands control to the test that drives it.
  virtual void SleepAwaitingKey(std::uint32_t milliseconds) = 0;
  // Ends the program thread's current or next SleepAwaitingKey: a keystroke
  // was queued, a statement check is asked for, the pause ended or the
  // shutdown began. Any thread; cheap when nobody waits.
  virtual void WakeProgramThread() = 0;
  // Sleeps for good: the thread is parked until the process ends.
  [[noreturn]] virtual void ParkForever() = 0;

  // A modal message box; callable from any thread.
  virtual DialogAnswer ShowMessageBox(std::string_view caption, std::string_view text, DialogButtons buttons) = 0;

  virtual PlatformKeyState ReadKeyState(PlatformKey key) = 0;
  // Whether a lock key (Num Lock, Caps Lock, Scroll Lock) is on, as
  // ReadKeyState gives it; cheap enough to be asked every pass of the
  // presentation thread.
  virtual bool LockKeyOn(PlatformKey key) { return ReadKeyState(key).toggled; }

  // Ends the process with the status, without running static destructors.
  [[noreturn]] virtual void EndProcess(int status) = 0;

  // Says in one plain line on standard error why the program cannot start
  // (the only text the program ever writes to a console).
  virtual void ReportStartupFailure(std::string_view reason) = 0;
};

// The platform in force. Installed once by the process entry or by a test.
Platform& ThePlatform();
void InstallPlatform(Platform* platform);

// Convenience forms used throughout the runtime.
[[noreturn]] void ParkCallingThread();
[[noreturn]] void EndProcess(int status);
// A start-up failure: the reason in one line, then the end with the status.
[[noreturn]] void EndStartup(int status, std::string_view reason);
inline void SleepMilliseconds(std::uint32_t milliseconds) { ThePlatform().Sleep(milliseconds); }
inline void YieldProcessor() { ThePlatform().Sleep(0); }
inline void WakeProgramThread() { ThePlatform().WakeProgramThread(); }

}  // namespace terrivox
